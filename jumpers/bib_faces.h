#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace platform
{
class TrueTypeFace;
}

// The TrueType faces bib labels are printed with, read from the resource
// archive ("Fonts\DejaVuSans-Bold.ttf" ...) the first time a label asks for
// one. A label's face name picks a DejaVu family (Sans, Serif or Sans Mono,
// compared without case); any other name gets DejaVu Sans, as an unknown
// face is quietly replaced when printing. Weights of 600 and above take the
// bold face.
class CMBibFaces
{
public:
    CMBibFaces();
    virtual ~CMBibFaces();
    CMBibFaces(const CMBibFaces&) = delete;
    CMBibFaces& operator=(const CMBibFaces&) = delete;

    // The archive's read errors pass on; a file that is no TrueType face
    // throws CMExceptionInvalidFile "Invalid file: " + entry.
    const platform::TrueTypeFace& Get(const std::u16string& faceName, uint32_t weight);

    // The archive entry of a face name and weight.
    static std::u16string ChooseFile(const std::u16string& faceName, uint32_t weight);

private:
    std::map<std::u16string, std::unique_ptr<platform::TrueTypeFace>> m_faces;
};
