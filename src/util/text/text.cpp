/*
 * Draws formatted strings through FTGL fonts, using the fixed-function matrix stacks and one small
 * shader per font type. A Text keeps a list of faces, each for one size, and `current_` and `font`
 * point at the one that prints. Reshape must come first, and SetGLState sets the projection in
 * which positions count; each print method then formats through BeginPrint, applies its own
 * transform and draws. Glyphs of printable ASCII are made as soon as a face is, and each face
 * records which bytes it has glyphs for, so that the log names later ones.
 */
#include "util/text/text.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <optional>

#include <FTGL/ftgl.h>
#include <GL/glew.h>
#include <fmt/format.h>

#include "util/data/data.h"
#include "util/log/exit_msg.h"
#include "util/log/first_use.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"

namespace {

// The shaders read the built-in inputs, so the matrix stacks and glColor calls of the print
// methods take effect without any uniforms for them.
std::unique_ptr<ShaderProgram> MakeTextProgram(const char* name, bool textured) {
    auto constructor = std::make_shared<ShaderConstructor>(name, 120);
    constructor->AddPiece(VertexBody, ShaderPieceKind::Inline, "\tgl_TexCoord[0] = gl_MultiTexCoord0;");
    constructor->AddPiece(VertexBody, ShaderPieceKind::Inline, "\tgl_Position = ftransform();");
    constructor->AddPiece(VertexBody, ShaderPieceKind::Inline, "\tgl_FrontColor = gl_Color;");
    if (textured) {
        constructor->AddPiece(FragmentGlobals, ShaderPieceKind::Inline, "uniform sampler2D tex;");
        // The texture supplies coverage only, and it scales all four channels: alpha 0.5 with
        // opaque red gives (0.5, 0, 0, 0.5).
        constructor->AddPiece(FragmentBody, ShaderPieceKind::Inline,
                              "\tgl_FragColor = texture2D( tex, gl_TexCoord[0].st ).a * gl_Color;");
    } else {
        constructor->AddPiece(FragmentBody, ShaderPieceKind::Inline, "\tgl_FragColor = gl_Color;");
    }
    return std::make_unique<ShaderProgram>(constructor);
}

// The two programs are shared by every Text and kept for the run.
ShaderProgram& OutlineProgram() {
    static const std::unique_ptr<ShaderProgram> program = MakeTextProgram("TextOutline", false);
    return *program;
}

ShaderProgram& BufferProgram() {
    static const std::unique_ptr<ShaderProgram> program = MakeTextProgram("TextBuffer", true);
    return *program;
}

FTGL::TextAlignment LayoutAlignment(int32_t alignment) {
    switch (alignment) {
        case 1: return FTGL::ALIGN_CENTER;
        case 2: return FTGL::ALIGN_RIGHT;
        case 3: return FTGL::ALIGN_JUSTIFY;
        default: return FTGL::ALIGN_LEFT;
    }
}

float BoxHeight(const FTBBox& box) { return box.Upper().Yf() - box.Lower().Yf(); }

constexpr std::string_view kPrintableAscii =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

}  // namespace

Text::Text(const std::string& fontPath, uint32_t faceSize, int32_t fontType) : type(fontType), fontPath_(fontPath) {
    // FTGL reads the font from this memory for as long as a face lives, so the bytes must not
    // change or move. fontBytes is declared before faces_ and is therefore destroyed after them.
    fontBytes = DataFile::load(fontPath, "rb", true);
    // With other types ruled out here, MakeFace and the program choice below can take whatever is
    // not an outline font for a buffer font.
    if (type != kOutlineFont && type != kBufferFont) {
        ExitMsg(__FILE__, __LINE__, "Unknown font type {}", type);
    }
    // Faces point into the list: it never moves once the first is in.
    faces_.reserve(kMaxFaces);
    Select(faces_.emplace_back(MakeFace(faceSize, true)));
    // The font type's program and the glyphs of printable ASCII, which most captions are, are made
    // while the production loads, not when a caption first shows.
    static_cast<void>(type == kOutlineFont ? OutlineProgram() : BufferProgram());
    Prepare(kPrintableAscii);
    // Room for the longest print, so that a longer caption later does not grow it.
    printed_.reserve(kMaxTextLength);
}

// Defined here because the header only forward-declares FTFont, and deleting the faces' fonts
// needs the complete type.
Text::~Text() = default;

Text::Face Text::MakeFace(uint32_t size, bool prepared) const {
    Face face;
    face.size = size;
    face.prepared = prepared;
    if (type == kOutlineFont) {
        face.font = std::make_unique<FTOutlineFont>(fontBytes.data(), fontBytes.size());
    } else {
        face.font = std::make_unique<FTBufferFont>(fontBytes.data(), fontBytes.size());
    }
    if (face.font->Error() != 0) {
        ExitMsg(__FILE__, __LINE__, "Failed to create font from {}", fontPath_);
    }
    face.font->CharMap(FT_ENCODING_UNICODE);
    face.font->FaceSize(size, 72);
    face.font->Outset(1.0f);
    // Outline fonts need no such room, as only buffer fonts go through NoteRenderedText.
    if (type == kBufferFont) {
        for (std::string& text : face.texts) text.reserve(kMaxTextLength);
    }
    return face;
}

// Both pointers must change together: `font` draws, while `current_` holds the record of what that
// font has made. Neither owns the face.
void Text::Select(Face& face) {
    current_ = &face;
    font = face.font.get();
}

void Text::SetFaceSize(uint32_t size) {
    if (current_->size == size) return;
    for (Face& face : faces_) {
        if (face.size == size) {
            Select(face);
            return;
        }
    }
    // A size nobody foresaw: the spare face takes it, rather than a face more for every such size.
    // There is always room for the spare (PrepareFaceSize keeps it).
    const auto spare = std::find_if(faces_.begin(), faces_.end(), [](const Face& face) { return !face.prepared; });
    if (spare != faces_.end()) {
        *spare = MakeFace(size, false);
        // Remaking the spare destroyed its old font, which `font` still points at if the spare was
        // current, so it has to be selected again.
        Select(*spare);
    } else {
        Select(faces_.emplace_back(MakeFace(size, false)));
    }
    // One frame makes the printable glyphs at the new size, rather than each new caption some.
    MakeGlyphs(kPrintableAscii);
}

bool Text::PrepareFaceSize(uint32_t size) {
    const auto existing = std::find_if(faces_.begin(), faces_.end(), [size](const Face& face) { return face.size == size; });
    if (existing != faces_.end() && existing->prepared) return true;
    const auto prepared = std::count_if(faces_.begin(), faces_.end(), [](const Face& face) { return face.prepared; });
    // With 33 places, 31 prepared faces still admit one more (32 < 33), while 32 prepared faces
    // are refused.
    if (static_cast<std::size_t>(prepared) + 1 >= kMaxFaces) return false;  // the last place is the spare's
    // Prepare works on the current face, so the new one is selected for a while and this one
    // restored at the end. The pointer survives emplace_back because the list has its full room
    // reserved.
    Face* const current = current_;
    if (existing != faces_.end()) {
        existing->prepared = true;  // the spare face holds the size: it is kept from now on
        Select(*existing);
    } else {
        Select(faces_.emplace_back(MakeFace(size, true)));
    }
    Prepare(kPrintableAscii);
    Select(*current);
    return true;
}

void Text::Prepare(std::string_view characters) {
    // It needs a name: an unnamed temporary would be destroyed before MakeGlyphs runs.
    const PreparationScope preparing;
    MakeGlyphs(characters);
}

void Text::MakeGlyphs(std::string_view characters) {
    NoteGlyphs(characters);
    // Measuring a string makes the glyphs of its characters.
    font->Advance(characters.data(), static_cast<int>(characters.size()));
}

void Text::NoteGlyphs(std::string_view text) {
    std::array<char, 256> fresh{};
    std::size_t count = 0;
    for (const char c : text) {
        // Where char is signed, a byte from 128 up would turn into a huge index, and the bitset
        // would throw.
        const auto byte = static_cast<unsigned char>(c);
        if (!current_->glyphsMade.test(byte)) {
            current_->glyphsMade.set(byte);
            // Cannot overflow: a byte value is added only when its bit was clear, so at most 256
            // are.
            fresh[count++] = c;
        }
    }
    if (count == 0) return;
    std::array<char, 600> name{};
    const auto written = fmt::format_to_n(name.data(), name.size(), "{} ({}) size {}: \"{}\"", fontPath_,
                                          type == kOutlineFont ? "outline" : "buffer", font->FaceSize(),
                                          std::string_view(fresh.data(), count));
    // format_to_n reports the length before cutting, so a 700-character line has to be limited to
    // the 600 that were stored.
    log_made("glyphs", std::string_view(name.data(), std::min(written.size, name.size())));
}

void Text::Reshape(int32_t newWidth, int32_t newHeight) {
    width = newWidth;
    height = newHeight;
}

void Text::BindShader() {
    if (type == kOutlineFont) {
        OutlineProgram().Bind();
    } else if (type == kBufferFont) {
        BufferProgram().Bind();
    } else {
        ExitMsg(__FILE__, __LINE__, "Invalid font type");
    }
}

void Text::SetGLState() {
    if (width <= 0 || height <= 0) {
        ExitMsg(__FILE__, __LINE__, "Can't set gl state before calling Text::Reshape() at least once!");
    }
    BindShader();
    glViewport(0, 0, width, height);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // glOrtho multiplies the current matrix, hence the identity before it. One unit is one pixel,
    // with the origin at the lower left.
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    // The model-view matrix stays selected on return, which the push, translate and scale calls of
    // the print methods rely on.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    for (const GLenum coordinate : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q}) {
        glDisable(coordinate);
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_SCISSOR_TEST);
}

void Text::PrepareToPrint() const {
    if (width <= 0 || height <= 0) {
        ExitMsg(__FILE__, __LINE__, "Can't print before calling Text::Reshape() at least once!");
    }
}

void Text::UnbindTextures() {
    for (GLenum unit = 0; unit < 8; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
}

const std::string* Text::BeginPrint(const char* format, va_list arguments) {
    // The area is checked first, so printing before Reshape is fatal even with a null format.
    PrepareToPrint();
    if (format == nullptr) return nullptr;
    FormatTextV(format, arguments, printed_);
    UnbindTextures();
    return &printed_;
}

void Text::NoteRenderedText(const std::string& text) {
    Face& face = *current_;
    // A repeated text does not move in the ring, so the oldest entry is replaced however often it
    // is printed: the 17th different text takes the place of the first.
    if (std::find(face.texts.begin(), face.texts.end(), text) != face.texts.end()) return;
    // Within the room reserved, so that keeping it allocates nothing of ours.
    face.texts[face.nextText].assign(text, 0, std::min(text.size(), kMaxTextLength));
    face.nextText = (face.nextText + 1) % face.texts.size();
    std::array<char, 600> name{};
    const auto written = fmt::format_to_n(name.data(), name.size(), "{} size {}: \"{}\"", fontPath_,
                                          current_->size, text);
    log_grown("buffer font text", std::string_view(name.data(), std::min(written.size, name.size())));
}

void Text::Render(const std::string& text) {
    // Both notes come before the draw, because drawing is what makes the missing glyphs.
    NoteGlyphs(text);
    if (type == kBufferFont) NoteRenderedText(text);
    font->Render(text.c_str(), -1, FTPoint(), FTPoint(), FTGL::RENDER_ALL);
}

void Text::Print(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string* formatted = BeginPrint(format, arguments);
    va_end(arguments);
    // A null format prints nothing; va_end has already run, so leaving here is fine.
    if (!formatted) return;
    const std::string& text = *formatted;
    const float s = TextScale(width);
    glPushMatrix();
    glScalef(s, s, s);
    Render(text);
    glPopMatrix();
}

void Text::PrintAt(float x, float y, float xScale, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string* formatted = BeginPrint(format, arguments);
    va_end(arguments);
    if (!formatted) return;
    const std::string& text = *formatted;
    const float s = TextScale(width);
    glPushMatrix();
    // Translating before scaling keeps the position in pixels, untouched by the text scale or
    // xScale: x = 0.1 in an area 1280 wide lands at 128.
    glTranslatef(x * static_cast<float>(width), y * static_cast<float>(height), 0.0f);
    glScalef(s * xScale, s, s);
    Render(text);
    glPopMatrix();
}

void Text::PrintStyled(const TextStyle& style, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string* formatted = BeginPrint(format, arguments);
    va_end(arguments);
    if (!formatted) return;
    const std::string& text = *formatted;
    for (const TextPass& pass : StyledTextPasses(style, width, height)) {
        glPushMatrix();
        glTranslatef(pass.translation.x, pass.translation.y, pass.translation.z);
        glScalef(pass.scale.x, pass.scale.y, pass.scale.z);
        // glPopMatrix does not restore the colour, so the last pass's colour stays current after
        // the print.
        glColor4f(pass.color.r, pass.color.g, pass.color.b, pass.color.a);
        Render(text);
        glPopMatrix();
    }
}

void Text::PrintLayout(float x, float y, float lineLength, float boxHeight, float lineSpacing, int32_t alignment,
                       int32_t vAlign, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string* formatted = BeginPrint(format, arguments);
    va_end(arguments);
    if (!formatted) return;
    const std::string& text = *formatted;
    NoteGlyphs(text);  // measuring the layout makes the glyphs

    const float s = TextScale(width);
    const float inverse = 1.0f / s;
    // The area's height in text units: 1080 pixels at a scale of 1.5 are 720 units.
    const float virtualHeight = static_cast<float>(height) * inverse;
    glPushMatrix();
    glScalef(s, s, s);

    FTSimpleLayout layout;
    layout.SetAlignment(LayoutAlignment(alignment));
    layout.SetFont(font);
    layout.SetLineSpacing(lineSpacing);
    // A line length of 100 times the area's width keeps the first line from wrapping, so its box
    // gives the height of a single line.
    layout.SetLineLength(static_cast<float>(width) * 100.0f);
    LayoutMetrics metrics;
    metrics.newlines = CountNewlines(text);
    metrics.lineHeight = BoxHeight(layout.BBox(FirstLine(text).c_str()));
    // The real wrap width has to be set before the block is measured and drawn: 1920 pixels at a
    // scale of 1.5 with lineLength 0.5 wrap at 640 units.
    layout.SetLineLength(static_cast<float>(width) * inverse * lineLength);
    metrics.textHeight = BoxHeight(layout.BBox(text.c_str()));

    const std::optional<float> shift = LayoutVerticalShift(vAlign, metrics, lineSpacing, boxHeight, virtualHeight);
    if (!shift) ExitMsg(__FILE__, __LINE__, "Unrecognized Y alignment of text!");
    // The scale is already on the matrix, so the anchor is given in text units: x = 0.25 of 1920
    // pixels at scale 1.5 is 320 units, which shows at pixel 480.
    glTranslatef(static_cast<float>(width) * x * inverse, y * virtualHeight + *shift, 0.0f);
    layout.Render(text.c_str(), -1, FTPoint(), FTGL::RENDER_ALL);
    glPopMatrix();
}

// Belongs to the current face, so the value has to be asked for again after SetFaceSize.
float Text::Ascender() const {
    return font->Ascender();
}

void Text::PrintRaw(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string* formatted = BeginPrint(format, arguments);
    va_end(arguments);
    if (!formatted) return;
    const std::string& text = *formatted;
    // The caller's matrix applies as it stands; directly after SetGLState one font unit is one
    // pixel, whatever the area's width.
    Render(text);
}
