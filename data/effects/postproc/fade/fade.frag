#version 420
// Fade: color.x picks white (1) or black (0), color.y how far the image goes towards it.

uniform sampler2D Texture;
uniform vec2 color;

in vec2 FragTexCoord;

out vec4 FragColor;

void main() {
	vec4 image = texture(Texture, FragTexCoord);
	FragColor = vec4(mix(image.rgb, vec3(color.x), clamp(color.y, 0.0, 1.0)), image.a);
}
