#version 420
// Glow composite: the glow pre-pass (emissive surfaces only) blurred over a disc and added to the
// frame (the caller blends with ONE, ONE). The disc holds u_GlowSamples taps on a golden-angle
// spiral; its radius is u_GlowScale x 4 % of the picture's height, and taps read coarser mip levels
// as the spacing between them grows, so few samples still give a smooth halo.

uniform sampler2D u_Texture;
uniform int u_GlowSamples;
uniform float u_GlowScale;
uniform float u_GlowIntensity;

in vec2 FragTexCoord;

out vec4 FragColor;

const int kMaxSamples = 256;
const float kGoldenAngle = 2.39996323;

void main() {
	int samples = clamp(u_GlowSamples, 1, kMaxSamples);
	vec2 size = vec2(textureSize(u_Texture, 0));
	float radius = max(u_GlowScale, 0.0) * 0.04;
	vec2 toTexture = vec2(size.y / size.x, 1.0) * radius;
	// Spacing of neighbouring taps in texels, and the level whose texels are that wide.
	float spacing = radius * size.y / sqrt(float(samples));
	float lod = log2(max(spacing, 1.0));

	vec3 sum = vec3(0.0);
	float total = 0.0;
	for (int i = 0; i < samples; ++i) {
		float distance = sqrt((float(i) + 0.5) / float(samples));
		float angle = float(i) * kGoldenAngle;
		vec2 offset = vec2(cos(angle), sin(angle)) * distance * toTexture;
		float weight = 1.0 - distance;
		sum += weight * textureLod(u_Texture, FragTexCoord + offset, lod).rgb;
		total += weight;
	}
	vec3 glow = sum / max(total, 1e-6) * u_GlowIntensity;
	FragColor = vec4(glow, clamp(max(glow.r, max(glow.g, glow.b)), 0.0, 1.0));
}
