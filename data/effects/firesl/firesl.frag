#version 420
// One pass of the feedback fire. The heat lives in the alpha channel of the flame buffers: each
// pass carries the previous heat upwards by offset.y, sways it sideways by up to offset.x and
// jitters it by flicker, all driven by the spark image (unit 2) tiled `size` times and scrolled by
// time; the heat cools a little on the way. New heat comes from sparks along the bottom edge
// (modes 0, 1 and 4), scaled by samples_multiplier, and from the image on unit 1 weighed by
// image_factor (every mode; modes 2 and 3 burn only the image). The RGB is the heat's colour
// (orange flames, blue ones in mode 4) with image_shinethrough of the image over it; it is never
// read back, so the image does not feed on itself.

uniform sampler2D texPrevious;
uniform sampler2D texImage;
uniform sampler2D texSpark;
uniform float time;
uniform float image_factor;
uniform float image_shinethrough;
uniform vec2 offset;
uniform vec2 flicker;
uniform float size;
uniform float samples_multiplier;
uniform int mode;

in vec2 FragTexCoord;

out vec4 FragColor;

vec3 flameColour(float heat) {
	if (mode == 4) {
		return clamp(vec3(heat * 3.0 - 2.0, heat * 3.0 - 1.0, heat * 3.0), 0.0, 1.0);
	}
	return clamp(vec3(heat * 3.0, heat * 3.0 - 1.0, heat * 3.0 - 2.0), 0.0, 1.0);
}

void main() {
	vec2 uv = FragTexCoord;
	// One texel of the flame buffers (512 wide unless the owner chose otherwise).
	float texel = 1.0 / float(textureSize(texPrevious, 0).x);
	vec3 noise = texture(texSpark, uv * size + vec2(0.0, -time * 0.37)).rgb - 0.5;
	vec3 detail = texture(texSpark, uv * size * 2.3 + vec2(time * 0.11, -time * 0.71)).rgb - 0.5;

	vec2 from = uv - vec2(offset.x * noise.x * 2.0, offset.y) + flicker * detail.xy * 2.0;
	float heat = 0.25 * (texture(texPrevious, from + vec2(-texel, 0.0)).a +
	                     texture(texPrevious, from + vec2(texel, 0.0)).a +
	                     texture(texPrevious, from + vec2(0.0, -texel)).a +
	                     texture(texPrevious, from).a);
	heat -= 0.004 + 0.006 * (noise.z + 0.5);

	bool bottomSparks = mode == 0 || mode == 1 || mode == 4;
	if (bottomSparks && uv.y < 4.0 * texel) {
		float spark = texture(texSpark, vec2(uv.x * size, time * 1.3)).r;
		heat = max(heat, clamp(spark * samples_multiplier, 0.0, 1.0));
	}

	vec4 image = texture(texImage, uv);
	float fuel = dot(image.rgb, vec3(0.299, 0.587, 0.114)) * image.a;
	heat = clamp(max(heat, fuel * image_factor), 0.0, 1.0);

	vec3 colour = flameColour(heat) + image.rgb * image.a * image_shinethrough;
	FragColor = vec4(colour, heat);
}
