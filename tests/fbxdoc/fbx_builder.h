// Builds binary FBX files in memory for the reader's tests and benchmark.
//
//   fbxtest::Node objects{"Objects", {}, {model}};
//   std::vector<uint8_t> file = fbxtest::buildBinary({header, objects, connections}, 7400);
//
// A node without children is written without a closing null record (its properties end at its end
// offset); a node with children gets one of the version's width.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fbxtest {

struct Prop {
    char type;
    std::vector<uint8_t> bytes;  // everything after the type code
};

struct Node {
    std::string name;
    std::vector<Prop> props;
    std::vector<Node> children;
};

Prop C(uint8_t v);
Prop Y(int16_t v);
Prop I(int32_t v);
Prop F(float v);
Prop D(double v);
Prop L(int64_t v);
Prop S(const std::string& v);
Prop R(const std::vector<uint8_t>& v);
// Arrays; encoding 1 deflates the payload into a zlib stream.
Prop arrayI(const std::vector<int32_t>& v, uint32_t encoding = 0);
Prop arrayL(const std::vector<int64_t>& v, uint32_t encoding = 0);
Prop arrayF(const std::vector<float>& v, uint32_t encoding = 0);
Prop arrayD(const std::vector<double>& v, uint32_t encoding = 0);
// An array property with every header field given.
Prop rawArray(char type, uint32_t count, uint32_t encoding, const std::vector<uint8_t>& payload);

// A zlib stream of the bytes.
std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& bytes, int level = 6);

std::vector<uint8_t> buildBinary(const std::vector<Node>& top, uint32_t version);

// "P" entry of a Properties70 list: name, type, label, flags and the values.
Node P70(const std::string& name, const std::string& type, std::vector<Prop> values);

// A binary object name as stored: name, a zero byte, byte 1 and the class name.
std::string objectName(const std::string& name, const std::string& class_name);

}  // namespace fbxtest
