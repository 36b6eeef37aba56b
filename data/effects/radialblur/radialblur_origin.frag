#version 420
// Light streaks running out from the centre (RadialBlurParams.xy): each fragment averages the image
// along the line towards the centre, from itself to the point at Step (RadialBlurParams.z) times
// its distance, nearer samples weighing more. The average times color (and color's alpha) is what
// the additive blend puts on the target.

uniform sampler2D Texture;
uniform vec4 RadialBlurParams;
uniform vec4 color;

in vec2 FragTexCoord;

out vec4 FragColor;

const int kSamples = 32;

void main() {
	vec2 centre = RadialBlurParams.xy;
	vec2 streakEnd = centre + (FragTexCoord - centre) * clamp(RadialBlurParams.z, 0.0, 1.0);
	vec4 sum = vec4(0.0);
	float total = 0.0;
	float weight = 1.0;
	for (int i = 0; i < kSamples; ++i) {
		sum += weight * texture(Texture, mix(FragTexCoord, streakEnd, float(i) / float(kSamples - 1)));
		total += weight;
		weight *= 0.97;
	}
	vec4 blurred = sum / total;
	FragColor = vec4(blurred.rgb * color.rgb * color.a, blurred.a * color.a);
}
