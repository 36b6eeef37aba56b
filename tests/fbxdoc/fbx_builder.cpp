/*
 * Writes binary FBX files byte by byte for the tests. The one-letter and array functions turn
 * values into a Prop, a type code plus its encoded bytes; Node groups Props and child Nodes under
 * a name; buildBinary puts the file header in front and has writeNode append each tree
 * recursively. Little is checked on the way, so tests can also describe files that a reader should
 * refuse.
 */
#include "fbxdoc/fbx_builder.h"

#include <cstring>
#include <stdexcept>

#include <libdeflate.h>

namespace fbxtest {

namespace {

// The number of bytes written is the size of V, so callers cast to the stored width first. Bytes
// go out in the host's order, and binary FBX is little-endian, so the host has to be too.
template <typename V>
void append(std::vector<uint8_t>& out, V v) {
    uint8_t bytes[sizeof(V)];
    std::memcpy(bytes, &v, sizeof(V));
    for (uint8_t b : bytes) {
        out.push_back(b);
    }
}

// Length-prefixed bytes, as strings and raw values are stored.
std::vector<uint8_t> withLength(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(4 + size);
    const auto length = static_cast<uint32_t>(size);
    std::memcpy(bytes.data(), &length, 4);
    // data may be null for an empty vector, and memcpy does not allow a null pointer even for zero
    // bytes.
    if (size) {
        std::memcpy(bytes.data() + 4, data, size);
    }
    return bytes;
}

template <typename V>
Prop scalar(char type, V v) {
    Prop p{type, {}};
    append(p.bytes, v);
    return p;
}

template <typename V>
Prop array(char type, const std::vector<V>& values, uint32_t encoding) {
    std::vector<uint8_t> payload(values.size() * sizeof(V));
    if (!values.empty()) {
        std::memcpy(payload.data(), values.data(), payload.size());
    }
    // Only encoding 1 compresses. With any other code the raw bytes are stored and the code is
    // written as given.
    if (encoding == 1) {
        payload = zlibCompress(payload);
    }
    return rawArray(type, static_cast<uint32_t>(values.size()), encoding, payload);
}

void writeField(std::vector<uint8_t>& out, uint64_t v, bool wide) {
    if (wide) {
        append(out, v);
    } else {
        append(out, static_cast<uint32_t>(v));
    }
}

void writeNode(std::vector<uint8_t>& out, const Node& node, bool wide) {
    // Kept as an index and not a pointer, because appending can move the buffer before the fields
    // are patched. End offsets count from the start of the file, so out must already hold
    // everything that comes before. In a 7400 file, a first record "A" with one 'I' ends at 27 +
    // 13 + 1 + 5 = 46.
    const size_t start = out.size();
    writeField(out, 0, wide);  // end offset, patched below
    writeField(out, node.props.size(), wide);
    const size_t list_length_at = out.size();
    writeField(out, 0, wide);
    // The length has one byte, so a name can have at most 255 characters.
    out.push_back(static_cast<uint8_t>(node.name.size()));
    out.insert(out.end(), node.name.begin(), node.name.end());
    const size_t props_start = out.size();
    for (const Prop& p : node.props) {
        out.push_back(static_cast<uint8_t>(p.type));
        out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    }
    const uint64_t list_length = out.size() - props_start;
    if (!node.children.empty()) {
        for (const Node& child : node.children) {
            writeNode(out, child, wide);
        }
        // A child list ends with an all-zero record header: three fields and the name length, 3 x
        // 8 + 1 = 25 or 3 x 4 + 1 = 13 bytes. It lies inside the parent, so the end offset taken
        // below includes it.
        out.insert(out.end(), wide ? 25 : 13, 0);
    }
    const uint64_t end = out.size();
    if (wide) {
        std::memcpy(out.data() + start, &end, 8);
        std::memcpy(out.data() + list_length_at, &list_length, 8);
    } else {
        const auto end32 = static_cast<uint32_t>(end);
        const auto length32 = static_cast<uint32_t>(list_length);
        std::memcpy(out.data() + start, &end32, 4);
        std::memcpy(out.data() + list_length_at, &length32, 4);
    }
}

}  // namespace

Prop C(uint8_t v) { return scalar('C', v); }
Prop Y(int16_t v) { return scalar('Y', v); }
Prop I(int32_t v) { return scalar('I', v); }
Prop F(float v) { return scalar('F', v); }
Prop D(double v) { return scalar('D', v); }
Prop L(int64_t v) { return scalar('L', v); }

Prop S(const std::string& v) {
    return Prop{'S', withLength(reinterpret_cast<const uint8_t*>(v.data()), v.size())};
}

Prop R(const std::vector<uint8_t>& v) {
    return Prop{'R', withLength(v.data(), v.size())};
}

Prop arrayI(const std::vector<int32_t>& v, uint32_t encoding) { return array('i', v, encoding); }
Prop arrayL(const std::vector<int64_t>& v, uint32_t encoding) { return array('l', v, encoding); }
Prop arrayF(const std::vector<float>& v, uint32_t encoding) { return array('f', v, encoding); }
Prop arrayD(const std::vector<double>& v, uint32_t encoding) { return array('d', v, encoding); }

// Writes count, encoding and payload size as given, without comparing them, so a test can store a
// count that does not fit its payload.
Prop rawArray(char type, uint32_t count, uint32_t encoding, const std::vector<uint8_t>& payload) {
    Prop p{type, {}};
    append(p.bytes, count);
    append(p.bytes, encoding);
    append(p.bytes, static_cast<uint32_t>(payload.size()));
    p.bytes.insert(p.bytes.end(), payload.begin(), payload.end());
    return p;
}

std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& bytes, int level) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    if (!compressor) {
        throw std::runtime_error("no compressor");
    }
    // The bound is the worst case for this input size, so the output fits; the vector is cut to
    // the real size afterwards.
    std::vector<uint8_t> out(libdeflate_zlib_compress_bound(compressor, bytes.size()));
    const size_t size = libdeflate_zlib_compress(compressor, bytes.data(), bytes.size(), out.data(), out.size());
    libdeflate_free_compressor(compressor);
    out.resize(size);
    return out;
}

std::vector<uint8_t> buildBinary(const std::vector<Node>& top, uint32_t version) {
    const bool wide = version >= 7500;
    const char magic[] = "Kaydara FBX Binary  ";
    // Copies the 20 characters without the literal's terminator. With the three bytes below and
    // the 4-byte version, the header is 27 bytes long.
    std::vector<uint8_t> out(magic, magic + 20);
    out.push_back(0x00);
    out.push_back(0x1a);
    out.push_back(0x00);
    append(out, version);
    for (const Node& node : top) {
        writeNode(out, node, wide);
    }
    out.insert(out.end(), wide ? 25 : 13, 0);
    // A footer the reader does not look at.
    out.insert(out.end(), 16, 0xfa);
    return out;
}

// The name, type and two further strings come first, so the first value is the property at index
// 4.
Node P70(const std::string& name, const std::string& type, std::vector<Prop> values) {
    Node n{"P", {S(name), S(type), S(""), S("A")}, {}};
    for (Prop& v : values) {
        n.props.push_back(std::move(v));
    }
    return n;
}

std::string objectName(const std::string& name, const std::string& class_name) {
    std::string s = name;
    // The separator is pushed byte by byte, because a string built from a literal would stop at
    // the zero. "Cube" and "Model" give 4 + 2 + 5 = 11 bytes.
    s.push_back('\0');
    s.push_back('\1');
    return s + class_name;
}

}  // namespace fbxtest
