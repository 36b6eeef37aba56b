#version 420
// Video tape: lines wobble and jitter sideways, red and blue are read beside green, tape noise and
// faint scan lines; with BandOn a tracking band of torn, noisy lines rolls up the picture. Alpha
// mixes the tape image over the source; iTime moves everything.

uniform sampler2D Texture;
uniform float Alpha;
uniform float iTime;
uniform float BandOn;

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
	vec2 uv = FragTexCoord;
	uint frame = uint(int(floor(iTime * 30.0)));
	uint line = uint(gl_FragCoord.y);
	float lineNoise = hash(uvec3(line, frame, 3u)) - 0.5;

	float bandCentre = fract(iTime * 0.2);
	float band = BandOn > 0.0 ? 1.0 - smoothstep(0.0, 0.05, abs(uv.y - bandCentre)) : 0.0;
	float shiftX = 0.002 * lineNoise + 0.0015 * sin(uv.y * 40.0 + iTime * 3.0) + band * 0.04 * lineNoise;
	vec2 tape = vec2(uv.x + shiftX, uv.y);

	float split = 0.006;
	vec3 rgb = vec3(texture(Texture, tape + vec2(split, 0.0)).r, texture(Texture, tape).g,
	                texture(Texture, tape - vec2(split, 0.0)).b);
	float pixelNoise = hash(uvec3(uvec2(gl_FragCoord.xy), frame));
	rgb += (pixelNoise - 0.5) * 0.08 + band * pixelNoise * 0.5;
	rgb *= 0.94 + 0.06 * cos(floor(gl_FragCoord.y) * 3.14159265);

	vec4 image = texture(Texture, uv);
	FragColor = vec4(mix(image.rgb, clamp(rgb, 0.0, 1.0), clamp(Alpha, 0.0, 1.0)), image.a);
}
