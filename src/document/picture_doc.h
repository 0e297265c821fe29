// The open unit-icon picture: the file object it was read from (what saving
// starts from), the picture as the editor shows and changes it, the file's
// name, and the history of its changes. A change is kept as the icon cells it
// touched, before and after, so that an undo copies a few thousand bytes.
#pragma once

#include "history.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gif {
class TGifFile;
}

namespace document {

// A picture's pixels without any window library: rows of `bytesPerPixel`
// bytes a pixel, packed; with one byte a pixel, an index into `palette`
// (0xAARRGGBB entries); with four, the colour itself (0xAARRGGBB, as the
// machine stores a 32-bit word).
struct Bitmap {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 1;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint32_t> palette;

    std::size_t rowBytes() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel); }
    // Same size, pixel format and palette: cells of one can go into the other.
    bool sameLayout(const Bitmap& other) const
    {
        return width == other.width && height == other.height && bytesPerPixel == other.bytesPerPixel
               && palette == other.palette;
    }
    // The colour (0xRRGGBB) of a pixel.
    std::uint32_t colourAt(int x, int y) const;
    friend bool operator==(const Bitmap&, const Bitmap&) = default;
};

// The bytes of unit `number`'s icon cell (the part inside the bitmap), row after row.
std::vector<std::uint8_t> cellBytes(const Bitmap& bitmap, int number);
void putCellBytes(Bitmap& bitmap, int number, const std::vector<std::uint8_t>& bytes);

struct PictureState {
    std::shared_ptr<const gif::TGifFile> file;
    Bitmap bitmap;
    std::string fileName;
};

struct IconChange {
    int number = 0; // the unit, from 1
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
};

// One step: icon cells, or, for a load or a change of the pixel format, the
// whole picture on either side.
struct PictureStep : StepInfo {
    std::vector<IconChange> icons;
    std::shared_ptr<const PictureState> before;
    std::shared_ptr<const PictureState> after;
    bool isLoad = false; // a load brings its file and name along; other steps only pixels
    bool replacesAll() const { return after != nullptr; }
};

struct PictureEvent {
    ChangeKind kind;
    const PictureStep* step = nullptr;
};

// How a description names an icon: the unit's name, and how its icon came
// in ("pasted", "imported", "dropped"). Either may be empty.
struct IconNames {
    std::function<std::string(int number)> unitName;
    std::function<std::string(int number)> how;
};

class PictureDoc {
public:
    explicit PictureDoc(StepSerials& serials, std::size_t historyLimit = History<PictureStep>::kDefaultLimit);

    const Bitmap& bitmap() const { return m_state.bitmap; }
    const gif::TGifFile* file() const { return m_state.file.get(); }
    const std::string& fileName() const { return m_state.fileName; }
    bool isOpen() const { return m_state.file != nullptr; }
    // As RulesDoc::modified.
    bool modified() const;
    // The picture as last loaded or saved.
    const Bitmap& savedBitmap() const { return m_saved; }

    // A picture was read; a step or a new history as RulesDoc::load.
    void load(std::shared_ptr<const gif::TGifFile> file, Bitmap bitmap, std::string fileName);
    // The picture was written as `file` (its colour table may have grown) to `fileName`.
    void markSaved(std::shared_ptr<const gif::TGifFile> file, std::string fileName);

    // The picture as a window changed it: the icon cells that differ become
    // one step. Returns false when nothing differs.
    bool change(const Bitmap& edited, const IconNames& names = {});

    const History<PictureStep>& history() const { return m_history; }
    void undo();
    void redo();
    void dropRedo();

    Listeners<PictureEvent>& listeners() { return m_listeners; }

private:
    void apply(const PictureStep& step, bool forward);

    StepSerials& m_serials;
    PictureState m_state;
    Bitmap m_saved;
    History<PictureStep> m_history;
    Listeners<PictureEvent> m_listeners;
};

} // namespace document
