/*
 * Supplies the graphics tests with a device that draws nothing, an archive built in memory and
 * encoded test images. The device turns state changes, clears, presents and the life of vertex
 * buffers into text lines, which tests then search by prefix. Image bytes from the encoders, or
 * entries read from the build folder, go into an archive scope, which packs them as an index and a
 * data file and makes the result the process-wide archive until the scope ends. Scopes restore
 * what they found, so they must end in the reverse order of their making.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_reader.h"
#include "core/resource_pack.h"
#include "platform/graphics_device.h"
#include "platform/image_decoder.h"
#include "tests/support/memory_reader.h"
#include "tests/support/pixel_colour.h"

// Helpers of the graphics tests: a graphics device that records what reaches
// it, an archive made in memory, and test images.
namespace gfxtest
{

// Lower case without leading zeros, so a colour of 0 is logged as "0" and 0xFF000000 as
// "ff000000".
inline std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

// Every call that reaches the device, one line each:
//   "render <state> <value>", "stage <stage> <state> <value>",
//   "sampler <sampler> <state> <value>", "viewport x y w h",
//   "clear <flags> <colour>", "present", "reset", "reset failed", "gamma",
//   "begin", "end", "vertex buffer <bytes>", "vertex buffer gone".
class RecordingDevice : public platform::GraphicsDevice, private platform::ResourceListener
{
public:
    // The size given here is what the back buffer reports for good; a reset does not change it.
    RecordingDevice(uint32_t width = 1280, uint32_t height = 960) : m_width(width), m_height(height)
    {
        m_tracker->listener = this;
    }
    // Takes the device out of the tracker again, so that a buffer that goes later does not call
    // into a destroyed object.
    ~RecordingDevice() override { m_tracker->listener = nullptr; }

    // In order of arrival and never cleared by the device itself; a test that wants the lines of
    // one step clears it first.
    std::vector<std::string> log;
    // States the device refuses.
    std::set<platform::RenderState> refusedRenderStates;
    // A refused ramp still leaves its "gamma" line but is not added to the ramps.
    bool gammaRefused = false;
    // Whether presents wait for the display when vertical sync is asked for.
    bool waitsForDisplay = true;
    std::vector<platform::GammaRamp> ramps;

    // The lines that start with a prefix.
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : log)
        {
            // A line shorter than the prefix does not match. Prefixes can catch more than meant:
            // "reset" also finds "reset failed", and "render 1" also finds "render 12 0", so a
            // trailing space is needed to pick one state.
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line);
        }
        return lines;
    }
    size_t Count(const std::string& prefix) const { return Lines(prefix).size(); }

    bool BeginThread() override
    {
        log.push_back("begin");
        return true;
    }
    void EndThread() override { log.push_back("end"); }
    bool WaitsForDisplay() const override { return waitsForDisplay; }
    bool Reset() override
    {
        // A failure injected through the base class ends here, before MarkReset, so the device
        // does not count as reset.
        if (TakeInjectedResetFailure())
        {
            log.push_back("reset failed");
            return false;
        }
        log.push_back("reset");
        MarkReset();
        return true;
    }
    uint32_t GetBackBufferWidth() const override { return m_width; }
    uint32_t GetBackBufferHeight() const override { return m_height; }
    bool HasStencil() const override { return true; }

    bool SetRenderState(platform::RenderState state, uint32_t value) override
    {
        // Refused states leave no line, so the log holds just the states that were accepted.
        if (refusedRenderStates.count(state) != 0)
            return false;
        // States appear as the numbers of their enumerators, so expected lines must be built from
        // the same enumeration.
        log.push_back("render " + std::to_string(static_cast<uint32_t>(state)) + " " + std::to_string(value));
        return true;
    }
    bool SetTextureStageState(uint32_t stage, platform::TextureStageState state, uint32_t value) override
    {
        log.push_back("stage " + std::to_string(stage) + " " + std::to_string(static_cast<uint32_t>(state)) +
                      " " + std::to_string(value));
        return true;
    }
    bool SetSamplerState(uint32_t sampler, platform::SamplerState state, uint32_t value) override
    {
        log.push_back("sampler " + std::to_string(sampler) + " " +
                      std::to_string(static_cast<uint32_t>(state)) + " " + std::to_string(value));
        return true;
    }
    // Transforms, lights, materials and clip planes succeed without a line; the log cannot show
    // whether they were called.
    bool SetTransform(platform::TransformSlot, const platform::Matrix&) override { return true; }
    bool SetLight(uint32_t, const platform::Light&) override { return true; }
    bool EnableLight(uint32_t, bool) override { return true; }
    bool SetMaterial(const platform::Material&) override { return true; }
    bool SetClipPlane(uint32_t, const float*) override { return true; }
    bool SetViewport(const platform::Viewport& v) override
    {
        log.push_back("viewport " + std::to_string(v.x) + " " + std::to_string(v.y) + " " +
                      std::to_string(v.width) + " " + std::to_string(v.height));
        return true;
    }
    bool SetSoftwareVertexProcessing(bool) override { return true; }
    bool SetTexture(uint32_t, platform::Texture*) override { return true; }
    bool SetVertexFormat(uint32_t) override { return true; }
    bool SetStreamSource(platform::VertexBuffer*, uint32_t, uint32_t) override { return true; }
    bool SetIndices(platform::IndexBuffer*) override { return true; }
    // Depth and stencil values are dropped. The flags are written in decimal and the colour in
    // hexadecimal.
    bool Clear(uint32_t flags, uint32_t colour, float, uint32_t) override
    {
        log.push_back("clear " + std::to_string(flags) + " " + Hex(colour));
        return true;
    }
    // Drawing reports success and leaves neither pixels nor a line, and reading the back buffer
    // below fails accordingly.
    bool DrawPrimitive(platform::PrimitiveType, uint32_t, uint32_t) override { return true; }
    bool DrawIndexedPrimitive(platform::PrimitiveType, int32_t, uint32_t, uint32_t, uint32_t,
                              uint32_t) override
    {
        return true;
    }
    bool Present() override
    {
        log.push_back("present");
        return true;
    }
    bool ReadBackBuffer(std::vector<uint32_t>&) override { return false; }
    std::unique_ptr<platform::VertexBuffer> CreateVertexBuffer(uint32_t size,
                                                               platform::BufferUsage usage) override
    {
        // Logged before the base class makes the buffer, so the line marks the request; the later
        // "vertex buffer gone" marks its end.
        log.push_back("vertex buffer " + std::to_string(size));
        return GraphicsDevice::CreateVertexBuffer(size, usage);
    }
    bool SetGammaRamp(const platform::GammaRamp& ramp) override
    {
        log.push_back("gamma");
        if (gammaRefused)
            return false;
        ramps.push_back(ramp);
        return true;
    }

private:
    void OnTextureGone(platform::Texture*) override {}
    // Of the three kinds of resource, the end of vertex buffers alone is logged.
    void OnVertexBufferGone(platform::VertexBuffer*) override { log.push_back("vertex buffer gone"); }
    void OnIndexBufferGone(platform::IndexBuffer*) override {}

    uint32_t m_width;
    uint32_t m_height;
};

using hvr4test::MemoryReader;

// A resource archive with the given entries, made the process-wide one for
// the life of the object.
class ArchiveScope
{
public:
    explicit ArchiveScope(const std::map<std::u16string, CMByteBuffer>& entries) : m_previous(gResourcePack)
    {
        // The same version has to stand in three places: here at the head of the data, in the
        // index and in the call that opens the archive.
        const std::u16string version = u"HVR4-1.12.3";
        CMByteBuffer data;
        for (char16_t c : version)
        {
            // Two bytes per character, low byte first, closed by a zero character. The 11
            // characters take 24 bytes with it, so the first entry starts at offset 24.
            data.push_back(static_cast<uint8_t>(c));
            data.push_back(static_cast<uint8_t>(c >> 8));
        }
        data.push_back(0);
        data.push_back(0);
        std::string index = "\xEF\xBB\xBF<resourcelist version=\"HVR4-1.12.3\" file=\"Data\">\n";
        for (const auto& [name, bytes] : entries)
        {
            // Names are cut to one byte per character and go into the XML unescaped, so they
            // should be plain ASCII without quotes or ampersands.
            std::string narrow(name.begin(), name.end());
            // The offset is the size of the data so far and has to be taken before the bytes are
            // appended. It counts from the start of the data, version included.
            index += "<file id=\"" + narrow + "\" offset=\"" + std::to_string(data.size()) + "\" size=\"" +
                     std::to_string(bytes.size()) + "\"/>\n";
            data.insert(data.end(), bytes.begin(), bytes.end());
        }
        index += "</resourcelist>\n";
        MemoryReader reader;
        reader.files[u"Index"] = CMByteBuffer(index.begin(), index.end());
        reader.files[u"Data"] = data;
        m_pack = std::make_unique<CMResourcePack>(u"Index", version, reader);
        // Set last: if opening the archive throws, the global pointer is still the old one, as no
        // destructor would run to restore it.
        gResourcePack = m_pack.get();
    }
    // The pointer is put back before the member holding the archive is destroyed, so it does not
    // point to a dead archive in between.
    ~ArchiveScope() { gResourcePack = m_previous; }
    // A copy would restore the previous archive a second time, perhaps over a newer one.
    ArchiveScope(const ArchiveScope&) = delete;
    ArchiveScope& operator=(const ArchiveScope&) = delete;

private:
    CMResourcePack* m_previous;
    std::unique_ptr<CMResourcePack> m_pack;
};

// Opaque red, 0xAARRGGBB.
inline constexpr uint32_t kRed = 0xFFFF0000u;

// PNG keeps the values exactly, so tests can compare decoded pixels for equality. The vector must
// hold width x height pixels, row by row; its size is not compared.
inline CMByteBuffer Png(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels)
{
    std::vector<uint8_t> bytes;
    if (!platform::EncodePng(pixels.data(), width, height, bytes))
        throw CMException(u"test image not encoded");
    return bytes;
}

// Decoded pixels come back slightly changed, so compare them with Near.
inline CMByteBuffer Jpeg(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels)
{
    std::vector<uint8_t> bytes;
    if (!platform::EncodeJpeg(pixels.data(), width, height, 100, bytes))
        throw CMException(u"test image not encoded");
    return bytes;
}

using hvr4test::Channel;

inline bool Near(uint32_t a, uint32_t b, uint32_t tolerance)
{
    return hvr4test::NearPixel(a, b, tolerance);
}

// Generated archive entries of the build (HVR4_BUILD_DIR, else the working
// folder): the entry "Textures\\sun.png" is read from
// <build>/data-gen/archive/Textures/sun.png. Empty when any is missing, so a
// test can say which generator target to build.
inline std::map<std::u16string, CMByteBuffer> GeneratedEntries(const std::vector<std::u16string>& names)
{
    // Read at each call. Without the variable the path is relative to the folder the test was
    // started in.
    const char* build = std::getenv("HVR4_BUILD_DIR");
    const std::filesystem::path folder =
        std::filesystem::path(build != nullptr ? build : ".") / "data-gen" / "archive";
    std::map<std::u16string, CMByteBuffer> entries;
    for (const std::u16string& name : names)
    {
        std::string relative;
        // Archive names use backslashes, while the files lie in real subfolders. Other characters
        // are cut to one byte, so names should be ASCII.
        for (char16_t c : name)
            relative.push_back(c == u'\\' ? '/' : static_cast<char>(c));
        std::ifstream in(folder / relative, std::ios::binary);
        // One file that cannot be opened discards the entries read so far. Callers thus get a
        // complete set or an empty map, not a partial archive.
        if (!in)
            return {};
        entries[name] = CMByteBuffer((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return entries;
}

} // namespace gfxtest
