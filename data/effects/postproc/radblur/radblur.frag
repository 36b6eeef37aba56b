#version 420
// Radial blur about RadialBlurParams.xy: samples on the line towards the centre, each at Step
// (RadialBlurParams.z) times the distance of the one before, averaged with falling weights and
// mixed over the image by the strength (RadialBlurParams.w).

uniform sampler2D Texture;
uniform vec4 RadialBlurParams;

in vec2 FragTexCoord;

out vec4 FragColor;

const int kSamples = 10;

void main() {
	vec2 centre = RadialBlurParams.xy;
	float stepFactor = clamp(RadialBlurParams.z, 0.0, 1.0);
	vec4 image = texture(Texture, FragTexCoord);
	vec4 sum = image;
	float total = 1.0;
	float distanceScale = 1.0;
	float weight = 1.0;
	for (int i = 1; i < kSamples; ++i) {
		distanceScale *= stepFactor;
		weight *= 0.9;
		sum += weight * texture(Texture, centre + (FragTexCoord - centre) * distanceScale);
		total += weight;
	}
	FragColor = mix(image, sum / total, clamp(RadialBlurParams.w, 0.0, 1.0));
}
