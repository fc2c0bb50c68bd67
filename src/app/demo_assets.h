// The pieces our tools make game files with, and the demo game's made files:
//   GxDemoPicture        - an ARGB picture painted in code, written as PNG
//   GxDemoImageSet       - named pictures crammed into one texture, written
//                          as a ".gis" image set (text form) with its PNG
//   GxDemoWriteFonts     - the engine's eleven fixed-grid bitmap fonts
//   GxDemoWriteTone      - a short tone as a WAV file
//   GxDemoWriteAssets    - every picture, image set and sound of the demo,
//                          and its compiled script image
//   GxDemoFileMaker      - writes the demo's files, noting each that fails
//   GxDemoButton, GxDemoPlate, GxDemoScreenBackground - the demo's look,
//                          shared by the generator files of its screens
// Everything here is deterministic, so the tests compare the results with
// the committed files byte for byte. Paths are native (UTF-8, '/').
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/wide_string.h"

class GxDemoPicture {
public:
    GxDemoPicture(uint32_t width, uint32_t height, uint32_t argb = 0);

    uint32_t Width() const { return m_Width; }
    uint32_t Height() const { return m_Height; }
    uint32_t At(uint32_t x, uint32_t y) const { return m_Pixels[static_cast<size_t>(y) * m_Width + x]; }

    // Every shape is clipped to the picture; colours are 0xAARRGGBB and
    // replace what was there (no blending), except Text, which blends.
    void Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb);
    // From the top colour at the first row to the bottom colour at the last.
    void VerticalGradient(int32_t y, int32_t h, uint32_t top, uint32_t bottom);
    void Ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t argb);
    void Frame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t thickness, uint32_t argb);
    // ASCII text in DejaVu Sans of the pixel height, its top left at (x, y);
    // false when the face cannot be opened.
    bool Text(int32_t x, int32_t y, uint32_t height, std::string_view text, uint32_t rgb);
    // The text's width in pixels at that height.
    static int32_t TextWidth(uint32_t height, std::string_view text);
    void Paste(const GxDemoPicture& picture, int32_t x, int32_t y);

    bool WritePng(const std::string& path) const;

private:
    uint32_t m_Width, m_Height;
    std::vector<uint32_t> m_Pixels;
};

class GxDemoImageSet {
public:
    // A cell under its file name ("btn_ok_off.png"), whole picture one pattern.
    void Add(const std::string& fileName, GxDemoPicture picture);
    // A cell of several patterns of one size (a flip-book's pictures, in turn).
    void AddPatterns(const std::string& fileName, std::vector<GxDemoPicture> patterns);
    // Packs the cells in rows into one texture of power-of-two sides and
    // writes "<folder>/<name>.png" and "<folder>/<name>.gis".
    bool Write(const std::string& folder, const std::string& name) const;

private:
    struct Cell {
        std::string fileName;
        std::vector<GxDemoPicture> patterns;
    };
    std::vector<Cell> m_Cells;
};

bool GxDemoWriteFonts(const std::string& gameFolder);

// A mono 16-bit tone at `rate`: `notes` (Hz) one after another, each
// `noteMs` long, with a soft start and end.
bool GxDemoWriteTone(const std::string& path, uint32_t rate, const std::vector<uint32_t>& notes,
                     uint32_t noteMs);

// Into `gameFolder` (its folders made as needed), the script image compiled
// from the scripts in `scriptsFolder`. Each failure adds a line to *errors.
bool GxDemoWriteAssets(const std::string& scriptsFolder, const std::string& gameFolder,
                       std::vector<GxWString>* errors);

// Writes the demo's files under one game folder, making folders as needed;
// each file that cannot be written adds a line to the errors.
class GxDemoFileMaker {
public:
    GxDemoFileMaker(const std::string& folder, std::vector<GxWString>* errors);

    void Check(bool ok, const std::string& what);
    // The folder's native path, made when missing.
    std::string Folder(const std::string& relative);
    void Picture(const std::string& folder, const std::string& name, const GxDemoPicture& picture);
    // "uigis/<name>.gis" with its texture.
    void ImageSet(const std::string& name, const GxDemoImageSet& set);

    const std::string m_Folder;

private:
    std::vector<GxWString>* m_Errors;
};

// A button's four states under "<name>_off.png", "_on", "_over" and "_na",
// its label centred.
void GxDemoButton(GxDemoImageSet& set, const std::string& name, int32_t w, int32_t h,
                  const std::string& label);
// A window's plate: the fill inside a light border.
GxDemoPicture GxDemoPlate(int32_t w, int32_t h, uint32_t fill, int32_t border);
// A system screen's background: a dark gradient with the heading.
GxDemoPicture GxDemoScreenBackground(const char* heading);

// The picture gallery's and viewer's files: its background, the thumbnails
// of the event picture, the locked entry's plate and the page buttons.
void GxDemoWriteGalleryAssets(GxDemoFileMaker& make, const GxDemoPicture& lake);
