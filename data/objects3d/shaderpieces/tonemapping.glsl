//! Colour encoding and tone mapping, for the fragment stage of every lit, ambient and glow variant.
//!
//! Shading happens in linear light. The result is scaled by the exposure and written encoded with
//! the sRGB transfer function; USE_HDR first compresses it with a filmic curve, otherwise it is
//! clamped to the displayable range.

uniform float u_Exposure;

vec3 srgbToLinear(vec3 srgb)
{
    vec3 low = srgb / 12.92;
    vec3 high = pow((srgb + 0.055) / 1.055, vec3(2.4));
    return mix(low, high, step(vec3(0.04045), srgb));
}

vec4 srgbToLinear(vec4 srgb)
{
    return vec4(srgbToLinear(srgb.rgb), srgb.a);
}

vec3 linearToSrgb(vec3 color)
{
    vec3 low = color * 12.92;
    vec3 high = 1.055 * pow(color, vec3(1.0 / 2.4)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), color));
}

#ifdef USE_HDR
// A fitted filmic curve: a toe, a nearly linear middle and a soft shoulder towards white.
vec3 toneMapFilmic(vec3 color)
{
    const float a = 2.51;
    const float b = 0.03;
    const float c = 2.43;
    const float d = 0.59;
    const float e = 0.14;
    return (color * (a * color + b)) / (color * (c * color + d) + e);
}
#endif

vec3 toneMap(vec3 color)
{
    color *= u_Exposure;
#ifdef USE_HDR
    color = toneMapFilmic(color);
#endif
    return linearToSrgb(clamp(color, 0.0, 1.0));
}
