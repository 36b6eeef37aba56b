#version 420
// Noise: grey per-pixel noise mixed over the image by Alpha; a new pattern for every step of
// Time in 1/60.

uniform sampler2D Texture;
uniform float Alpha;
uniform float Time;

in vec2 FragTexCoord;

out vec4 FragColor;

// A well-mixed value in [0, 1) for an integer triple.
float hash(uvec3 v) {
	v = v * uvec3(1664525u, 1013904223u, 2654435761u) + uvec3(1013904223u, 1664525u, 362437u);
	v.x += v.y * v.z;
	v.y += v.z * v.x;
	v.z += v.x * v.y;
	v ^= v >> 16u;
	v.x += v.y * v.z;
	return float(v.x & 0xffffffu) / 16777216.0;
}

void main() {
	vec4 image = texture(Texture, FragTexCoord);
	float noise = hash(uvec3(uvec2(gl_FragCoord.xy), uint(int(floor(Time * 60.0)))));
	FragColor = vec4(mix(image.rgb, vec3(noise), clamp(Alpha, 0.0, 1.0)), image.a);
}
