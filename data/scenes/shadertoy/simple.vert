#version 420
// A full-view quad for fragment-shader scenes: the quad's corners (-1 to 1) are the view's corners
// and the texture coordinates (0 to 1) run across it. The unit-square projection is accepted for
// programs that draw smaller quads; the full view needs none.

uniform mat4 ProjectionMatrix;

layout(location = {VertexAttribPosition}) in vec2 Position;
layout(location = {VertexAttribTexCoord1}) in vec2 TexCoord;

out vec2 FragTexCoord;

void main() {
	FragTexCoord = TexCoord;
	gl_Position = vec4(Position, 0.0, 1.0);
}
