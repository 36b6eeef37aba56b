/*
 * Sets up the box grid scene purely through its constructor arguments.
 */
#include "scenes/quenby22/quenby22.h"

Quenby22::Quenby22() : BoxGridScene("pfx1", "Quenby22Color3d", true) {}

std::unique_ptr<Scene> makeQuenby22() {
    return std::make_unique<Quenby22>();
}
