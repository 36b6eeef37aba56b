#version 420
// Particle emitter: the sprite texture, faded in as a particle leaves the source and out as it
// reaches the target disc, times the overall alpha. The caller blends with source alpha.

uniform sampler2D Texture;
uniform float GlobalAlpha;

in vec2 SpriteCoord;
in float PathFraction;

out vec4 FragColor;

void main() {
	vec4 sprite = texture(Texture, SpriteCoord);
	float fade = smoothstep(0.0, 0.08, PathFraction) * (1.0 - smoothstep(0.6, 1.0, PathFraction));
	FragColor = vec4(sprite.rgb, sprite.a * fade * GlobalAlpha);
}
