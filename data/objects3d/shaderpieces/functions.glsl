//! The metallic-roughness BRDF, punctual lights, image-based lighting and the shadow lookup, for
//! the fragment stage of every lit, ambient and glow variant.
//!
//! The BRDF is the one of the glTF 2.0 specification: a Lambert diffuse lobe weighted by one minus
//! the Fresnel term, and a specular lobe of the GGX (Trowbridge-Reitz) distribution, the
//! height-correlated Smith visibility and Schlick's Fresnel, with alpha = roughness squared.
//! Light directions and positions arrive in view space, so punctual lighting is done in view space;
//! the environment is looked up in world space.

const float M_PI = 3.141592653589793;

struct MaterialInfo
{
    vec3 diffuseColor;   // base colour with the metal part removed
    vec3 f0;             // reflectance at normal incidence
    float alphaRoughness;
    float perceptualRoughness;
};

vec3 fresnelSchlick(vec3 f0, float vDotH)
{
    return f0 + (vec3(1.0) - f0) * pow(clamp(1.0 - vDotH, 0.0, 1.0), 5.0);
}

float visibilitySmithGGXCorrelated(float nDotL, float nDotV, float alphaRoughness)
{
    float a2 = alphaRoughness * alphaRoughness;
    float ggxV = nDotL * sqrt(nDotV * nDotV * (1.0 - a2) + a2);
    float ggxL = nDotV * sqrt(nDotL * nDotL * (1.0 - a2) + a2);
    float ggx = ggxV + ggxL;
    return ggx > 0.0 ? 0.5 / ggx : 0.0;
}

float distributionGGX(float nDotH, float alphaRoughness)
{
    float a2 = alphaRoughness * alphaRoughness;
    float f = nDotH * nDotH * (a2 - 1.0) + 1.0;
    return a2 / (M_PI * f * f);
}

// Reflected radiance for light of `radiance` arriving from direction l (unit, towards the light).
vec3 shadeBRDF(MaterialInfo material, vec3 n, vec3 v, vec3 l, vec3 radiance)
{
    vec3 h = normalize(l + v);
    float nDotL = clamp(dot(n, l), 0.0, 1.0);
    float nDotV = clamp(abs(dot(n, v)), 0.0001, 1.0);
    float nDotH = clamp(dot(n, h), 0.0, 1.0);
    float vDotH = clamp(dot(v, h), 0.0, 1.0);
    if (nDotL <= 0.0) {
        return vec3(0.0);
    }
    vec3 f = fresnelSchlick(material.f0, vDotH);
    vec3 diffuse = (vec3(1.0) - f) * material.diffuseColor / M_PI;
    vec3 specular = f * visibilitySmithGGXCorrelated(nDotL, nDotV, material.alphaRoughness) *
                    distributionGGX(nDotH, material.alphaRoughness);
    return (diffuse + specular) * radiance * nDotL;
}

#if defined(USE_PUNCTUAL) && LIGHT_COUNT > 0
const int LightType_Directional = 0;
const int LightType_Point = 1;
const int LightType_Spot = 2;

uniform vec3 u_LightDirection[LIGHT_COUNT];
uniform float u_LightRange[LIGHT_COUNT];
uniform vec3 u_LightColor[LIGHT_COUNT];
uniform float u_LightIntensity[LIGHT_COUNT];
uniform vec3 u_LightPosition[LIGHT_COUNT];
uniform float u_LightInnerConeCos[LIGHT_COUNT];  // cone angles in radians, as the light holds them
uniform float u_LightOuterConeCos[LIGHT_COUNT];
uniform int u_LightType[LIGHT_COUNT];

// The recommended falloff of a light with a range: inverse square, brought smoothly to zero at the
// range; a range of zero or less means no range.
float rangeAttenuation(float range, float distance)
{
    float inverseSquare = 1.0 / max(distance * distance, 0.0001);
    if (range <= 0.0) {
        return inverseSquare;
    }
    float ratio = distance / range;
    return clamp(1.0 - ratio * ratio * ratio * ratio, 0.0, 1.0) * inverseSquare;
}

float spotAttenuation(vec3 toLight, vec3 spotDirection, float innerAngle, float outerAngle)
{
    float outerCos = cos(outerAngle);
    float innerCos = cos(innerAngle);
    float actualCos = dot(normalize(spotDirection), -toLight);
    float scale = 1.0 / max(0.001, innerCos - outerCos);
    float attenuation = clamp((actualCos - outerCos) * scale, 0.0, 1.0);
    return attenuation * attenuation;
}

// Light i at a view-space position: its direction (towards the light) and arriving radiance.
vec3 lightRadiance(int i, vec3 viewPosition, out vec3 toLight)
{
    vec3 radiance = u_LightColor[i] * u_LightIntensity[i];
    if (u_LightType[i] == LightType_Directional) {
        toLight = -normalize(u_LightDirection[i]);
        return radiance;
    }
    vec3 offset = u_LightPosition[i] - viewPosition;
    float distance = length(offset);
    toLight = distance > 0.0 ? offset / distance : vec3(0.0, 0.0, 1.0);
    radiance *= rangeAttenuation(u_LightRange[i], distance);
    if (u_LightType[i] == LightType_Spot) {
        radiance *= spotAttenuation(toLight, u_LightDirection[i], u_LightInnerConeCos[i], u_LightOuterConeCos[i]);
    }
    return radiance;
}
#endif

#ifdef USE_ENVIRONMENT
// Diffuse irradiance and prefiltered specular radiance of the environment with the split-sum
// BRDF table (x: n.v, y: perceptual roughness). Mip level n of the specular cube is filtered for
// roughness n / mip count x 0.85.
vec3 imageBasedLighting(MaterialInfo material, vec3 n, vec3 v)
{
    float nDotV = clamp(dot(n, v), 0.0, 1.0);
    vec3 reflection = normalize(reflect(-v, n));
    vec2 brdf = texture(u_brdfLUT, vec2(nDotV, material.perceptualRoughness)).rg;
    vec3 diffuseLight = texture(u_DiffuseEnvSampler, n).rgb;
#ifdef USE_TEX_LOD
    float mipCount = float(max(u_MipCount, 1));
    float lod = clamp(material.perceptualRoughness / 0.85 * mipCount, 0.0, mipCount - 1.0);
    vec3 specularLight = textureLod(u_SpecularEnvSampler, reflection, lod).rgb;
#else
    vec3 specularLight = texture(u_SpecularEnvSampler, reflection).rgb;
#endif
    vec3 diffuse = diffuseLight * material.diffuseColor;
    vec3 specular = specularLight * (material.f0 * brdf.x + brdf.y);
    return (diffuse + specular) * u_IBLColor.rgb;
}
#endif

#ifdef CALC_SHADOW
uniform mat4 camera_view_matrix_inv;
uniform mat4 light_view_matrix;
uniform mat4 light_projection_matrix;
uniform float u_shadow_clip;
uniform float u_shadow_strength;

// 1 where the light reaches the view-space position, down to 1 - strength in full shadow. The
// cube face that the direction from the light picks stored the depth of its nearest caster; the
// fragment's own depth in that face is compared after the clip offset (in depth units) keeps a
// surface from shadowing itself.
float shadowFactor(vec3 viewPosition)
{
    vec4 world = camera_view_matrix_inv * vec4(viewPosition, 1.0);
    vec3 fromLight = (light_view_matrix * world).xyz;
    vec3 magnitude = abs(fromLight);
    float faceDistance = max(magnitude.x, max(magnitude.y, magnitude.z));
    vec4 clip = light_projection_matrix * vec4(0.0, 0.0, -faceDistance, 1.0);
    float depth = clip.z / clip.w * 0.5 + 0.5;
    float lit = texture(ShadowMap, vec4(fromLight, depth - u_shadow_clip));
    return 1.0 - (1.0 - lit) * u_shadow_strength;
}
#endif
