/*
 * Compiles a user's filter into an OpenGL program, and applies it by drawing one triangle over the
 * wanted pixels and reading them back. Compiling, applying and destroying each hold a
 * GLContextScope around their OpenGL calls, so kernels on several threads take turns. For each
 * run, apply makes a Pass, sets all arguments on it and then draws. Beside the result the shader
 * writes flags, from which apply learns whether to accept the pixels, run again with more of the
 * images, or give up.
 */
#include "platform/desktop/kernels/kernel.h"

#include "foundation/numbers/numeric.h"
#include "platform/desktop/kernels/gl_context.h"
#include "platform/desktop/kernels/kernel_source.h"

#include <algorithm>
#include <optional>

namespace {

// One triangle that covers the whole target.
constexpr std::string_view vertexShader = R"(#version 330 core
void main() { gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0); }
)";

constexpr const char* noOpenGL = "OpenGL 3.3 is not available";
constexpr const char* tooLarge = "an image is too large";
const std::string tooManyRounds =
    "ran " + std::to_string(kMostRounds)
    + " rounds of its loops for one pixel, the most that a kernel may: its result "
      "would be wrong";

using LogGetter = void (*)(GLuint, GLsizei, GLsizei*, GLchar*);

std::string logOf(GLuint object, LogGetter getLog)
{
    // Longer logs are cut to 2047 characters and a null; the empty start covers a call that writes
    // nothing.
    char text[2048] = "";
    getLog(object, sizeof text, nullptr, text);
    return text;
}

// Answers the compiler's remarks.
std::string attachShader(GLuint program, GLenum stage, std::string_view text)
{
    const GLuint shader = glCreateShader(stage);
    const GLchar* start = text.data();
    const GLint length = GLint(text.size());
    glShaderSource(shader, 1, &start, &length);
    glCompileShader(shader);
    glAttachShader(program, shader);
    const std::string remarks = logOf(shader, glGetShaderInfoLog);
    glDeleteShader(shader); // it lives as long as the program
    return remarks;
}

// Compile status is not asked for: a shader that failed to compile makes the link fail as well.
// The error then holds the fragment shader's remarks followed by the linker's. The caller owns the
// program that is returned.
GLuint linkProgram(std::string_view fragmentShader)
{
    const GLuint program = glCreateProgram();
    attachShader(program, GL_VERTEX_SHADER, vertexShader);
    std::string remarks = attachShader(program, GL_FRAGMENT_SHADER, fragmentShader);
    glLinkProgram(program);
    GLint isLinked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &isLinked);
    if (isLinked)
        return program;
    remarks += logOf(program, glGetProgramInfoLog);
    glDeleteProgram(program);
    throw KernelError(remarks);
}

// What one application of a program computes.
struct Drawing {
    Tile pixels;
    bool stopped = false, missed = false;
    PixelArea reached; // the pixels that its samples mixed, when some were missed
};

// One application of a program, with the OpenGL objects that it needs. Its samplers are given their pixels in
// `given` only, or all of them.
class Pass {
public:
    // The context must stay current from here until the destructor has run, since both call
    // OpenGL.
    Pass(GLuint program, std::optional<PixelArea> given) : mProgram(program), mGiven(given)
    {
        glUseProgram(program);
        glGenFramebuffers(1, &mFramebuffer);
        glGenVertexArrays(1, &mVertices);
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    ~Pass()
    {
        glDeleteTextures(GLsizei(mTextures.size()), mTextures.data());
        glDeleteVertexArrays(1, &mVertices);
        glDeleteFramebuffers(1, &mFramebuffer);
        glUseProgram(0);
    }

    // False if the value does not suit the type.
    bool setUniform(const std::string& name, std::string_view type, const FilterValue& value)
    {
        if (const auto* image = std::get_if<CIImage>(&value))
            return type == "sampler" && setSampler(name, *image);
        if (const auto* number = std::get_if<float>(&value))
            return setNumber(locationOf(name), type, *number);
        if (const auto* vector = std::get_if<Vector4>(&value))
            return setVector(locationOf(name), type, *vector);
        const auto* color = std::get_if<QZColor>(&value);
        if (!color || (type != "__color" && type != "vec4"))
            return false;
        const auto [r, g, b, a] = Rgba::premultiplying(*color);
        return setVector(locationOf(name), "vec4", {r, g, b, a});
    }

    // True when every sampler holds all of its pixels, so that no sample can miss any.
    bool givesEverything() const { return mGivesEverything; }

    // All samplers must be set before this, as they decide whether the third target is needed.
    Drawing draw(PixelArea domain)
    {
        Drawing drawing{Tile(domain)};
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, addTexture(drawing.pixels, GL_TEXTURE_2D),
                             0);
        glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, addTarget(domain, GL_RG8), 0);
        if (!mGivesEverything)
            glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT2, addTarget(domain, GL_RGBA32F), 0);
        // The shader's outputs 0, 1 and 2 go to these in order. With GL_NONE the reach is computed
        // but written nowhere.
        const GLenum outputs[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1,
                                  GLenum(mGivesEverything ? GL_NONE : GL_COLOR_ATTACHMENT2)};
        glDrawBuffers(3, outputs);
        glViewport(0, 0, domain.width(), domain.height());
        // Fragment coordinates start at the target's corner. For a domain whose left is 10, the
        // first pixel's centre, 0.5, becomes 10.5.
        glUniform2f(locationOf("qzOrigin"), float(domain.left), float(domain.bottom));
        glBindVertexArray(mVertices);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(0, 0, domain.width(), domain.height(), GL_RGBA, GL_FLOAT,
                     drawing.pixels.pixels().data());
        readFlags(drawing);
        if (glGetError() != GL_NO_ERROR)
            throw KernelError("OpenGL could not run the kernel");
        return drawing;
    }

private:
    // A parameter that the kernel never uses has no uniform left after linking. Its location is
    // then -1, which OpenGL ignores when setting, so its argument is still accepted.
    GLint locationOf(const std::string& name) const { return glGetUniformLocation(mProgram, name.c_str()); }

    static bool setNumber(GLint location, std::string_view type, float number)
    {
        // OpenGL lets a bool be set from a float: 0 is false and anything else true.
        if (type == "float" || type == "bool")
            glUniform1f(location, number);
        else if (type == "int")
            glUniform1i(location, toInt32(number));
        else
            return false;
        return true;
    }

    static bool setVector(GLint location, std::string_view type, const Vector4& vector)
    {
        // Any other type also picks the four-part setter here, and is turned away before it is
        // called.
        const auto set = type == "vec2" ? glUniform2fv : type == "vec3" ? glUniform3fv : glUniform4fv;
        if (type != "vec2" && type != "vec3" && type != "vec4")
            return false;
        set(location, 1, vector.data());
        return true;
    }

    // Only the pixels that are given are turned into floats and handed over. At least one is, so that the
    // texture is complete and transparent beyond them.
    bool setSampler(const std::string& name, const CIImage& image)
    {
        const PixelArea whole = image.area();
        // With 9 to 21 given each way and an image from 0 to 100, only 9 to 21 is rendered. One
        // sampler that holds less than its whole image is enough to clear mGivesEverything for the
        // pass.
        PixelArea held = mGiven ? *mGiven & whole : whole;
        if (held.isEmpty() && !whole.isEmpty())
            held = {whole.left, whole.bottom, whole.left + 1, whole.bottom + 1};
        mGivesEverything = mGivesEverything && held == whole;
        const QZRect extent = image.extent();
        // The sampler's unit is the number of textures so far, which is the unit that addTexture
        // takes next. Adding the texture first would put this off by one.
        glUniform1i(locationOf(name + ".pixels"), GLint(mTextures.size()));
        glUniform4f(locationOf(name + ".extent"), extent.x, extent.y, extent.width, extent.height);
        glUniform4f(locationOf(name + ".held"), float(held.left), float(held.bottom), float(held.right),
                    float(held.top));
        addTexture(image.render(held), GL_TEXTURE_RECTANGLE);
        return true;
    }

    // Where the shader tells which pixels' loops were cut short or missed pixels, and what they reached.
    GLuint addTarget(PixelArea domain, GLenum format)
    {
        glActiveTexture(GLenum(GL_TEXTURE0 + mTextures.size()));
        glGenTextures(1, &mTextures.emplace_back());
        glBindTexture(GL_TEXTURE_2D, mTextures.back());
        glTexImage2D(GL_TEXTURE_2D, 0, format, domain.width(), domain.height(), 0, GL_RGBA, GL_FLOAT,
                     nullptr);
        return mTextures.back();
    }

    void readFlags(Drawing& drawing) const
    {
        const PixelArea domain = drawing.pixels.area();
        std::vector<uint8_t> flags(2 * size_t(domain.count()));
        glReadBuffer(GL_COLOR_ATTACHMENT1);
        // Rows are packed to 4 bytes by default. Three pixels of two flags take 6 bytes but would
        // be stored as 8, and overrun the vector. The float reads have 16 bytes a pixel and need
        // no such care.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, domain.width(), domain.height(), GL_RG, GL_UNSIGNED_BYTE, flags.data());
        // The first byte of each pair tells of loops cut short, the second of missed pixels.
        for (size_t i = 0; i < flags.size(); i += 2) {
            drawing.stopped = drawing.stopped || flags[i] != 0;
            drawing.missed = drawing.missed || flags[i + 1] != 0;
        }
        // Without this return, the third target would be read even when it was never attached.
        if (!drawing.missed || mGivesEverything)
            return;
        std::vector<Vector4> reaches(size_t(domain.count()));
        glReadBuffer(GL_COLOR_ATTACHMENT2);
        glReadPixels(0, 0, domain.width(), domain.height(), GL_RGBA, GL_FLOAT, reaches.data());
        // A pixel that took no sample keeps its starting reach, whose left lies beyond its right,
        // and is passed over.
        for (const auto& [left, bottom, right, top] : reaches) {
            const Place corners[] = {{left, bottom}, {right, top}};
            if (left < right)
                drawing.reached = drawing.reached | PixelArea::enclosing(corners);
        }
    }

    // Each texture has a unit of its own, and is transparent beyond its edges.
    GLuint addTexture(const Tile& tile, GLenum target)
    {
        // Also used for the result: its blank tile gives the texture its size, and the drawing
        // replaces the contents.
        glActiveTexture(GLenum(GL_TEXTURE0 + mTextures.size()));
        glGenTextures(1, &mTextures.emplace_back());
        glBindTexture(target, mTextures.back());
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        glTexImage2D(target, 0, GL_RGBA32F, tile.area().width(), tile.area().height(), 0, GL_RGBA, GL_FLOAT,
                     tile.pixels().data());
        if (glGetError() != GL_NO_ERROR)
            throw KernelError(tooLarge);
        return mTextures.back();
    }

    GLuint mProgram, mFramebuffer = 0, mVertices = 0;
    std::optional<PixelArea> mGiven;
    // Starts true, so a kernel without samplers is never run a second time.
    bool mGivesEverything = true;
    std::vector<GLuint> mTextures;
};

} // namespace

std::unique_ptr<Kernel> Kernel::compile(std::string_view text)
{
    KernelSource source(text);
    const GLContextScope context;
    if (!context)
        throw KernelError(noOpenGL);
    // A text without a kernel is linked too, so that errors in it are thrown and null means only
    // that it is sound.
    const GLuint program = linkProgram(source.fragmentShader);
    if (source.hasKernel)
        return std::unique_ptr<Kernel>(new Kernel(program, std::move(source.parameterTypes)));
    glDeleteProgram(program);
    return nullptr;
}

Kernel::~Kernel()
{
    // The scope lives until the end of the if, so the program is deleted while the context is
    // current.
    if (const GLContextScope context; context)
        glDeleteProgram(mProgram);
}

CIImage Kernel::apply(std::span<const FilterValue> arguments, PixelArea domain) const
{
    if (arguments.size() != mParameterTypes.size()) {
        throw KernelError("expects " + std::to_string(mParameterTypes.size()) + " arguments, not "
                          + std::to_string(arguments.size()));
    }
    // An empty domain needs no OpenGL, and so succeeds even where there is none.
    if (domain.isEmpty())
        return CIImage(Tile(domain));
    const GLContextScope context;
    if (!context)
        throw KernelError(noOpenGL);
    try {
        // Most kernels read the pixels at and next to the one that they compute, and are first given those
        // alone; one that reaches further runs again with what it reached, and then with everything, as
        // what it reads may depend on what it finds there.
        std::optional<PixelArea> given = domain.grownBy(1, 1);
        // At most three runs. For a domain from 0 to 10, the first gives -1 to 11. A kernel that
        // reads 5 pixels to the right samples at 14.5 for its last column and mixes pixels up to
        // 16, so the second run is given up to 16. The third is given everything, and ends the
        // loop whatever the flags say of missed pixels.
        for (int round = 0;; ++round) {
            // Made anew for each run, so the textures of one are freed before the next makes its
            // own.
            Pass pass(mProgram, given);
            for (size_t i = 0; i < arguments.size(); ++i) {
                if (!pass.setUniform(KernelSource::uniformName(i), mParameterTypes[i], arguments[i]))
                    throw KernelError("argument " + std::to_string(i) + " is no " + mParameterTypes[i]);
            }
            Drawing drawing = pass.draw(domain);
            if (drawing.missed && !pass.givesEverything()) {
                given = round == 0 ? std::optional(*given | drawing.reached) : std::nullopt;
                continue;
            }
            // Looked at only once no pixels are wanting, as a loop may have run on because of what
            // it could not read.
            if (drawing.stopped)
                throw KernelError(tooManyRounds);
            return CIImage(std::move(drawing.pixels));
        }
    } catch (const std::bad_alloc&) {
        // Tiles and flags take memory in proportion to the area, so running out is told as an
        // image that is too large. A KernelError from within passes through unchanged.
        throw KernelError(tooLarge);
    }
}
