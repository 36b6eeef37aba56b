#version 420
// Text mode: each 8 x 12 pixel block shows its cell's glyph from the chart, glyph pixels in the
// foreground colour and the others in the background colour, both from the chart's swatch row.
//
// The chart (unit 0) is 640 x 120 pixels, uploaded with its top row at v = 1: glyph g sits in
// cell column g % 80 of cell row g / 80 counted from the top, the 16 palette swatches in cell
// row 8. The cells (unit 1) are 80 x 50 unsigned texels: red the character, green the foreground
// and blue the background index, texel row 0 holding the bottom row of cells.

uniform sampler2D Texture;
uniform usampler2D u_AsciiFrame;

in vec2 FragTexCoord;

out vec4 FragColor;

const ivec2 kCells = ivec2(80, 50);
const ivec2 kCellSize = ivec2(8, 12);
const int kChartHeight = 120;
const int kSwatchRow = 8;

// The chart pixel at (x, y), y counted from the chart's top row.
vec4 chartPixel(int x, int y) {
	return texelFetch(Texture, ivec2(x, kChartHeight - 1 - y), 0);
}

vec3 paletteColour(uint index) {
	return chartPixel(int(index & 15u) * kCellSize.x + kCellSize.x / 2,
	                  kSwatchRow * kCellSize.y + kCellSize.y / 2).rgb;
}

void main() {
	vec2 cellPosition = FragTexCoord * vec2(kCells);
	ivec2 cell = clamp(ivec2(floor(cellPosition)), ivec2(0), kCells - 1);
	ivec2 inCell = clamp(ivec2(floor(fract(cellPosition) * vec2(kCellSize))), ivec2(0), kCellSize - 1);
	uvec4 data = texelFetch(u_AsciiFrame, cell, 0);

	int character = int(data.r & 255u);
	int glyphX = (character % 80) * kCellSize.x + inCell.x;
	int glyphY = (character / 80) * kCellSize.y + (kCellSize.y - 1 - inCell.y);
	float glyph = step(0.5, chartPixel(glyphX, glyphY).r);

	FragColor = vec4(mix(paletteColour(data.b), paletteColour(data.g), glyph), 1.0);
}
