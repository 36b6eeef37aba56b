#version 330 core
// Prefiltering of a cube map for image-based specular light: the environment seen along the
// direction, averaged over a GGX lobe of the given roughness (normal = view = reflection, importance
// sampled with a Hammersley set) from the full-size level. Roughness 0 is the environment itself.

in vec3 Direction;

uniform samplerCube environmentMap;
uniform float roughness;
uniform float gamma;

out vec4 FragColor;

const float PI = 3.14159265359;
const uint SAMPLE_COUNT = 64u;

float RadicalInverse(uint bits)
{
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    return float(bits) * 2.3283064365386963e-10;
}

vec3 SampleGgxHalfVector(uint index, vec3 normal, float alpha)
{
    float u = float(index) / float(SAMPLE_COUNT);
    float v = RadicalInverse(index);
    float phi = 2.0 * PI * u;
    float cosTheta = sqrt((1.0 - v) / (1.0 + (alpha * alpha - 1.0) * v));
    float sinTheta = sqrt(max(0.0, 1.0 - cosTheta * cosTheta));
    vec3 local = vec3(cos(phi) * sinTheta, sin(phi) * sinTheta, cosTheta);

    vec3 helper = abs(normal.z) < 0.999 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
    vec3 tangent = normalize(cross(helper, normal));
    vec3 bitangent = cross(normal, tangent);
    return normalize(tangent * local.x + bitangent * local.y + normal * local.z);
}

void main()
{
    vec3 normal = normalize(Direction);
    float alpha = roughness * roughness;

    vec3 sum = vec3(0.0);
    float weight = 0.0;
    for (uint i = 0u; i < SAMPLE_COUNT; ++i) {
        vec3 halfVector = SampleGgxHalfVector(i, normal, alpha);
        vec3 light = normalize(2.0 * dot(normal, halfVector) * halfVector - normal);
        float nDotL = dot(normal, light);
        if (nDotL > 0.0) {
            sum += textureLod(environmentMap, light, 0.0).rgb * nDotL;
            weight += nDotL;
        }
    }
    vec3 color = weight > 0.0 ? sum / weight : textureLod(environmentMap, normal, 0.0).rgb;
    FragColor = vec4(pow(color, vec3(gamma)), 1.0);
}
