#version 420
// Sky box: the cube map seen along the interpolated direction, tinted by Color.

uniform samplerCube SkyTexture;
uniform vec3 Color;

in vec3 Direction;

out vec4 FragColor;

void main() {
	FragColor = vec4(texture(SkyTexture, Direction).rgb * Color, 1.0);
}
