#version 420
// Depth of field: the scene buffer drawn back over the frame, blurred by distance from the focus.
// Distances are eye-space depths from the depth texture (zNear, zFar of the camera). A pixel is
// sharp within focus_range of focus_point and fully blurred focus_falloff further; full blur is a
// disc of focus_scale x 1 % of the picture's height, gathered with focus_samples taps on a
// golden-angle spiral. A tap only counts as far as its own blur reaches, so sharp foreground edges
// do not smear into the background.
// focus_debug: 0 the picture, 1 the blur amount (grey), 2 the depth between near and far (grey).
// Taps read whole texels: the buffer matches the frame texel for texel, and filtered reads would
// soften pixels that are in focus.

uniform sampler2D tex_sharp;
uniform sampler2D tex_depth;
uniform float focus_point;
uniform float focus_range;
uniform float focus_falloff;
uniform float focus_debug;
uniform int focus_samples;
uniform float focus_scale;
uniform float zNear;
uniform float zFar;

in vec2 FragTexCoord;

out vec4 FragColor;

const int kMaxSamples = 256;
const float kGoldenAngle = 2.39996323;

ivec2 Texel(vec2 uv) {
	ivec2 size = textureSize(tex_sharp, 0);
	return clamp(ivec2(uv * vec2(size)), ivec2(0), size - 1);
}

float EyeDepth(vec2 uv) {
	float ndc = texelFetch(tex_depth, Texel(uv), 0).r * 2.0 - 1.0;
	return 2.0 * zNear * zFar / (zFar + zNear - ndc * (zFar - zNear));
}

float BlurAmount(float depth) {
	return clamp((abs(depth - focus_point) - focus_range) / max(focus_falloff, 1e-4), 0.0, 1.0);
}

void main() {
	float depth = EyeDepth(FragTexCoord);
	float blur = BlurAmount(depth);
	if (focus_debug > 1.5) {
		FragColor = vec4(vec3(clamp((depth - zNear) / (zFar - zNear), 0.0, 1.0)), 1.0);
		return;
	}
	if (focus_debug > 0.5) {
		FragColor = vec4(vec3(blur), 1.0);
		return;
	}

	int samples = clamp(focus_samples, 1, kMaxSamples);
	vec2 size = vec2(textureSize(tex_sharp, 0));
	float radius = max(focus_scale, 0.0) * 0.01 * blur;
	vec2 toTexture = vec2(size.y / size.x, 1.0) * radius;

	vec4 sum = texelFetch(tex_sharp, Texel(FragTexCoord), 0);
	float total = 1.0;
	for (int i = 0; i < samples; ++i) {
		float distance = sqrt((float(i) + 0.5) / float(samples));
		float angle = float(i) * kGoldenAngle;
		vec2 uv = FragTexCoord + vec2(cos(angle), sin(angle)) * distance * toTexture;
		float reach = BlurAmount(EyeDepth(uv));
		float weight = clamp(reach * 4.0 - distance * blur * 4.0 + 1.0, 0.0, 1.0);
		sum += weight * texelFetch(tex_sharp, Texel(uv), 0);
		total += weight;
	}
	FragColor = sum / total;
}
