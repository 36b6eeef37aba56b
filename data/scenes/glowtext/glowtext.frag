#version 420
// A caption lit by a material: the text's colour and coverage from the caption buffer, modulated by
// a repeating material image so the letters look cut from it, with a soft halo from the buffer's
// coarser mip levels.

uniform sampler2D u_TextSampler;
uniform sampler2D u_MaterialSampler;

in vec2 FragTexCoord;

out vec4 FragColor;

void main() {
	vec4 text = texture(u_TextSampler, FragTexCoord);
	vec4 halo = textureLod(u_TextSampler, FragTexCoord, 4.0);
	vec3 material = texture(u_MaterialSampler, FragTexCoord * vec2(4.0, 2.25)).rgb;
	vec3 lit = text.rgb * (0.35 + 1.3 * material);
	float alpha = clamp(text.a + 0.5 * halo.a, 0.0, 1.0);
	FragColor = vec4(lit + 0.5 * halo.rgb, alpha);
}
