#version 420
// Film look: colour amount, monochrome and brown, green and blue sepia tints, contrast about mid
// grey, brightness, then grain, flickering vertical scratches (both with FilmgrainAmount) and
// dark scan lines (ScanlineAmount). Grain and scratches move with `time`.

uniform sampler2D Texture;
uniform float time;
uniform float Color;
uniform float Monochrome;
uniform float BrownSepia;
uniform float GreenSepia;
uniform float BlueSepia;
uniform float Contrast;
uniform float Brightness;
uniform float FilmgrainAmount;
uniform float ScanlineAmount;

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
	vec3 rgb = image.rgb;
	float grey = dot(rgb, vec3(0.299, 0.587, 0.114));
	rgb = mix(vec3(grey), rgb, Color);
	rgb = mix(rgb, vec3(grey), Monochrome);
	rgb = mix(rgb, grey * vec3(1.20, 1.00, 0.78), BrownSepia);
	rgb = mix(rgb, grey * vec3(0.90, 1.15, 0.85), GreenSepia);
	rgb = mix(rgb, grey * vec3(0.80, 0.95, 1.25), BlueSepia);
	rgb = (rgb - 0.5) * Contrast + 0.5 + Brightness;

	uint frame = uint(floor(time * 24.0));
	float grain = hash(uvec3(uvec2(gl_FragCoord.xy), frame)) - 0.5;
	float scratchColumn = hash(uvec3(frame, 7u, 11u));
	float scratchOn = step(0.6, hash(uvec3(frame, 13u, 17u)));
	float scratch = scratchOn * (1.0 - smoothstep(0.0, 0.0025, abs(FragTexCoord.x - scratchColumn)));
	rgb += FilmgrainAmount * (grain * 0.5 + scratch * 0.6);

	float scanline = 0.5 + 0.5 * cos(floor(gl_FragCoord.y) * 3.14159265);  // every other line
	rgb *= 1.0 - ScanlineAmount * scanline * 0.5;
	FragColor = vec4(clamp(rgb, 0.0, 1.0), image.a);
}
