// Counts the program's operator new calls while counting is on (the program that links
// allocation_counter.cpp replaces the global allocation functions).
#pragma once

void CountAllocations(bool on) noexcept;
void ResetAllocationCount() noexcept;
long CountedAllocations() noexcept;
