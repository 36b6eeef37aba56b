#version 420
// Dither: the image on a grid of `blocks` cells, each cell one colour: the colour at the cell's
// centre rounded to a few levels per channel, a 4 x 4 ordered pattern over the cells choosing
// whether each cell rounds up or down. Fewer, larger cells as the effect's factor grows.

uniform sampler2D Texture;
uniform vec2 blocks;

in vec2 FragTexCoord;

out vec4 FragColor;

const float kLevels = 7.0;
const int kPattern[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);

void main() {
	vec2 cells = max(abs(blocks), vec2(1.0));
	vec2 cell = floor(FragTexCoord * cells);
	vec4 colour = texture(Texture, (cell + 0.5) / cells);
	ivec2 p = ivec2(mod(cell, 4.0));
	float threshold = (float(kPattern[p.y * 4 + p.x]) + 0.5) / 16.0;
	vec3 rounded = floor(clamp(colour.rgb, 0.0, 1.0) * kLevels + threshold) / kLevels;
	FragColor = vec4(clamp(rounded, 0.0, 1.0), colour.a);
}
