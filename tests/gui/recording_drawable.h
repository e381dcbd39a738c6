/*
 * Gives GUI tests a drawable that draws nothing: an element under test calls it as it would a real
 * sprite, and each overridden call leaves a line of text in the log. Layer, colour, alpha,
 * visibility and size are stored as well, so a test can compare either the order of calls or the
 * final state. Reading the log through Take empties it, which lets a test look at one step at a
 * time.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/matrix.h"
#include "engine/sprites/drawable_2d.h"
#include "tests/engine/ui_test_support.h"

namespace guitest
{

// A drawable that writes every call into a log, one line each, and keeps the
// transform its calls build.
class RecordingDrawable : public CMDrawable2D
{
public:
    explicit RecordingDrawable(CMRenderDevice* device) : CMDrawable2D(device) {}

    std::vector<std::string> log;
    CMMatrix4 transform = CMMatrix4::Identity();
    uint32_t layer = 0;
    uint32_t colour = 0x123456;
    // The starting layer, colour and alpha are plain stored values; no log line is written for
    // them.
    uint32_t alpha = 77;

    void SetLayer(uint32_t value) override
    {
        layer = value;
        Log("layer " + std::to_string(value));
    }
    void SetOrigin(float x, float y) override { Log("origin " + Number(x) + "," + Number(y)); }
    void SetColour(uint32_t rgb) override
    {
        colour = rgb;
        Log("colour " + std::to_string(rgb));
    }
    void SetAlpha(uint32_t value) override
    {
        alpha = value;
        Log("alpha " + std::to_string(value));
    }
    void SetVisible(bool visible) override
    {
        // Sets the base class's own flag, so code asking the drawable for its visibility gets the
        // recorded state.
        m_visible = visible;
        Log(visible ? "visible 1" : "visible 0");
    }
    void Translate(float dx, float dy) override
    {
        // New steps are multiplied on the right, here and in MultiplyTransform, so the result
        // depends on the order of the calls.
        transform = transform * CMMatrix4::Translation(dx, dy, 0.0f);
        Log("translate " + Number(dx) + "," + Number(dy));
    }
    void Rotate(float angle) override { Log("rotate " + Number(angle)); }
    void Scale(float sx, float sy) override { Log("scale " + Number(sx) + "," + Number(sy)); }
    void MultiplyTransform(const CMMatrix4& matrix) override
    {
        transform = transform * matrix;
        // The log tells only identity from any other matrix; a test that needs the values reads
        // transform.
        Log(IsIdentity(matrix) ? "multiply identity" : "multiply matrix");
    }
    void ResetTransform() override
    {
        transform = CMMatrix4::Identity();
        Log("reset");
    }
    void SetTransform(const CMMatrix4& matrix) override
    {
        transform = matrix;
        Log("transform");
    }
    void SetSize(float width, float height) override
    {
        m_width = width;
        m_height = height;
        Log("size " + Number(width) + "," + Number(height));
    }

    // The log since the last call, emptied.
    std::vector<std::string> Take()
    {
        std::vector<std::string> lines;
        // Swapping with an empty vector hands over the lines and clears the log in one step.
        lines.swap(log);
        return lines;
    }

private:
    // Numbers as the element logs write them (no trailing zeros).
    static std::string Number(float value) { return RecordingElement::Number(value); }
    void Log(const std::string& line) { log.push_back(line); }
    static bool IsIdentity(const CMMatrix4& matrix)
    {
        const CMMatrix4 identity = CMMatrix4::Identity();
        for (int i = 0; i < 16; ++i)
        {
            // The comparison is exact, so a matrix that is off by a rounding error is logged as a
            // matrix and not as the identity.
            if (matrix.m[i] != identity.m[i])
                return false;
        }
        return true;
    }
};

} // namespace guitest
