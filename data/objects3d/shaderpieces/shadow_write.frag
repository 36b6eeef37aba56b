//! Fragment stage of the shadow depth pass: only the depth is kept, and the rasteriser writes it.

void main()
{
}
