#version 420
// The streaks of radialblur_origin.frag with the sample count of the owner's choosing
// (RadialBlurParams.w, 1 to 512): more samples give smoother streaks over long distances. The
// weights fall over the streak's whole length whatever the count.

uniform sampler2D Texture;
uniform vec4 RadialBlurParams;
uniform vec4 color;

in vec2 FragTexCoord;

out vec4 FragColor;

void main() {
	int samples = int(clamp(RadialBlurParams.w, 1.0, 512.0));
	vec2 centre = RadialBlurParams.xy;
	vec2 streakEnd = centre + (FragTexCoord - centre) * clamp(RadialBlurParams.z, 0.0, 1.0);
	float fall = pow(0.4, 1.0 / float(samples));
	vec4 sum = vec4(0.0);
	float total = 0.0;
	float weight = 1.0;
	for (int i = 0; i < samples; ++i) {
		float along = samples > 1 ? float(i) / float(samples - 1) : 0.0;
		sum += weight * texture(Texture, mix(FragTexCoord, streakEnd, along));
		total += weight;
		weight *= fall;
	}
	vec4 blurred = sum / total;
	FragColor = vec4(blurred.rgb * color.rgb * color.a, blurred.a * color.a);
}
