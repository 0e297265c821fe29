/*
 * Holds an editable bitmap of an icon sheet together with its undo history. change() compares an
 * edited bitmap with the current one; if the layout is the same and only icon cells differ, it
 * records just the bytes of each changed cell, and otherwise the whole state before and after.
 * apply() plays a step either way, and undo, redo and dropRedo move through History and then tell
 * the listeners. load() either starts a new history or, over a picture without unsaved changes,
 * records the load as an undoable step. m_saved is the bitmap last loaded or saved, which
 * modified() compares against.
 */
#include "picture_doc.h"

#include "rules_doc.h"

#include "gif/icon_sheet.h"

#include <algorithm>
#include <cstring>

namespace document {

namespace {

// The part of unit `number`'s cell that lies inside the bitmap.
struct CellSpan {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A cell cut by the bitmap's right or bottom edge is shortened, and one starting past the edge
// gets width or height 0 and yields no bytes.
CellSpan spanOf(const Bitmap& bitmap, int number)
{
    const gif::IconCell cell = gif::iconCell(number);
    CellSpan span{cell.x, cell.y, 0, 0};
    span.width = std::clamp(bitmap.width - cell.x, 0, gif::kIconWidth);
    span.height = std::clamp(bitmap.height - cell.y, 0, gif::kIconHeight);
    return span;
}

bool cellColoursDiffer(const Bitmap& a, const Bitmap& b, int number)
{
    // The span is taken from a alone; the caller only passes bitmaps of the same width and height.
    const CellSpan span = spanOf(a, number);
    for (int y = span.y; y < span.y + span.height; ++y) {
        for (int x = span.x; x < span.x + span.width; ++x) {
            if (a.colourAt(x, y) != b.colourAt(x, y))
                return true;
        }
    }
    return false;
}

// Whether anything but the icon cells differs: the lines between them, or the
// picture around the grid.
bool outsideCellsDiffers(const Bitmap& before, const Bitmap& edited)
{
    // Works on copies, so blanking the cells leaves the caller's bitmaps as they were.
    Bitmap a = before;
    Bitmap b = edited;
    // Four bytes per pixel is enough for any format up to four bytes; putCellBytes takes only the
    // bytes it needs, so both bitmaps get the same zeros in every cell.
    const std::vector<std::uint8_t> blank(static_cast<std::size_t>(gif::kIconWidth * gif::kIconHeight * 4));
    for (int number = 1; number <= gif::kIconCount; ++number) {
        putCellBytes(a, number, blank);
        putCellBytes(b, number, blank);
    }
    // With every cell blanked alike, only the lines and the surround can still differ. This holds
    // only for bitmaps of the same layout, which is the only case the caller uses.
    return a.pixels != b.pixels;
}

std::string describeIcons(const std::vector<int>& numbers, const IconNames& names)
{
    auto nameOf = [&](int number) { return names.unitName ? names.unitName(number) : std::string(); };
    if (numbers.size() == 1) {
        const int number = numbers.front();
        const std::string name = nameOf(number);
        const std::string how = names.how ? names.how(number) : std::string();
        // For example "Icon 12 (name) changed", or the text from names.how in place of "changed"
        // when it gives one.
        return "Icon " + std::to_string(number) + (name.empty() ? "" : " (" + name + ")") + " "
               + (how.empty() ? "changed" : how);
    }
    std::string text = std::to_string(numbers.size()) + " icons changed:";
    // At most three are listed, with the number standing in for an empty name: five changed icons
    // give "5 icons changed: a, b, 7, ...".
    for (std::size_t i = 0; i < numbers.size() && i < 3; ++i) {
        const std::string name = nameOf(numbers[i]);
        text += (i ? ", " : " ") + (name.empty() ? std::to_string(numbers[i]) : name);
    }
    if (numbers.size() > 3)
        text += ", ...";
    return text;
}

} // namespace

std::uint32_t Bitmap::colourAt(int x, int y) const
{
    const std::size_t at = static_cast<std::size_t>(y) * rowBytes() + static_cast<std::size_t>(x) * bytesPerPixel;
    if (bytesPerPixel == 1) {
        const std::uint8_t index = pixels[at];
        // A palette index beyond the palette reads as 0, and the top byte is masked off, so only
        // 24 colour bits are compared.
        return index < palette.size() ? palette[index] & 0xFFFFFF : 0;
    }
    std::uint32_t word = 0;
    std::memcpy(&word, &pixels[at], sizeof word);
    return word & 0xFFFFFF;
}

std::vector<std::uint8_t> cellBytes(const Bitmap& bitmap, int number)
{
    const CellSpan span = spanOf(bitmap, number);
    const std::size_t lineBytes = static_cast<std::size_t>(span.width) * bitmap.bytesPerPixel;
    // Rows are packed without padding: lineBytes each, span.height of them.
    std::vector<std::uint8_t> bytes(lineBytes * static_cast<std::size_t>(span.height));
    for (int row = 0; row < span.height; ++row) {
        const std::size_t from = static_cast<std::size_t>(span.y + row) * bitmap.rowBytes()
                                 + static_cast<std::size_t>(span.x) * bitmap.bytesPerPixel;
        std::memcpy(bytes.data() + row * lineBytes, bitmap.pixels.data() + from, lineBytes);
    }
    return bytes;
}

void putCellBytes(Bitmap& bitmap, int number, const std::vector<std::uint8_t>& bytes)
{
    const CellSpan span = spanOf(bitmap, number);
    const std::size_t lineBytes = static_cast<std::size_t>(span.width) * bitmap.bytesPerPixel;
    // A buffer that is too short leaves the bitmap unchanged.
    if (bytes.size() < lineBytes * static_cast<std::size_t>(span.height))
        return;
    for (int row = 0; row < span.height; ++row) {
        const std::size_t to = static_cast<std::size_t>(span.y + row) * bitmap.rowBytes()
                               + static_cast<std::size_t>(span.x) * bitmap.bytesPerPixel;
        std::memcpy(bitmap.pixels.data() + to, bytes.data() + row * lineBytes, lineBytes);
    }
}

PictureDoc::PictureDoc(StepSerials& serials, std::size_t historyLimit) : m_serials(serials), m_history(historyLimit)
{
}

bool PictureDoc::modified() const
{
    // Either condition clears the flag: a position marked saved, or pixels equal to the last saved
    // bitmap. An edit undone by a second edit to identical pixels therefore shows as unmodified.
    return isOpen() && !m_history.atSaved() && m_state.bitmap != m_saved;
}

void PictureDoc::load(std::shared_ptr<const gif::TGifFile> file, Bitmap bitmap, std::string fileName)
{
    PictureState loaded{std::move(file), std::move(bitmap), std::move(fileName)};
    // A first load, or a load over unsaved changes, clears the history, so undo cannot return to
    // the old picture.
    if (!isOpen() || modified()) {
        m_state = std::move(loaded);
        m_saved = m_state.bitmap;
        m_history.clear();
        m_history.markSaved();
        m_listeners.notify({ChangeKind::Replaced});
        return;
    }
    // The state replaced matches its own file (or modified() would be true):
    // undoing the load comes back to a state without unsaved changes.
    m_history.markSaved(false);
    PictureStep step;
    step.serial = m_serials.next();
    step.description = describeLoad(loaded.fileName);
    step.isLoad = true;
    // m_state is moved into the step and then copied back from the step's after state. The step
    // keeps both states through shared pointers.
    step.before = std::make_shared<const PictureState>(std::move(m_state));
    step.after = std::make_shared<const PictureState>(std::move(loaded));
    m_state = *step.after;
    m_saved = m_state.bitmap;
    m_history.record(std::move(step));
    // Adds the new position while keeping the one before the load, so both ends of the load step
    // count as saved.
    m_history.markSaved(false);
    m_listeners.notify({ChangeKind::Recorded, &m_history.lastDone()});
}

void PictureDoc::markSaved(std::shared_ptr<const gif::TGifFile> file, std::string fileName)
{
    m_state.file = std::move(file);
    m_state.fileName = std::move(fileName);
    m_saved = m_state.bitmap;
    // The default onlyOne clears the other saved positions, because the file now holds only this
    // content.
    m_history.markSaved();
    m_listeners.notify({ChangeKind::Saved});
}

bool PictureDoc::change(const Bitmap& edited, const IconNames& names)
{
    // The return tells whether a step was recorded; an identical bitmap or a closed document
    // records nothing.
    if (!isOpen() || edited == m_state.bitmap)
        return false;
    PictureStep step;
    std::vector<int> numbers;
    const bool sameLayout = edited.sameLayout(m_state.bitmap);
    if (sameLayout && !outsideCellsDiffers(m_state.bitmap, edited)) {
        for (int number = 1; number <= gif::kIconCount; ++number) {
            // Each cell's bytes are compared, and only the cells that differ are kept, with their
            // bytes before and after.
            IconChange icon{number, cellBytes(m_state.bitmap, number), cellBytes(edited, number)};
            if (icon.before != icon.after) {
                numbers.push_back(number);
                step.icons.push_back(std::move(icon));
            }
        }
    } else {
        // Another pixel format (an icon of foreign colours turns the picture
        // into true colours), or a change outside the cells: the whole picture.
        step.before = std::make_shared<const PictureState>(m_state);
        auto after = std::make_shared<PictureState>(m_state);
        after->bitmap = edited;
        step.after = std::move(after);
        // Names are gathered only when the size is unchanged, and by colour rather than bytes, so
        // a change of pixel format alone lists no icon and reads "Picture changed".
        if (edited.width == m_state.bitmap.width && edited.height == m_state.bitmap.height) {
            for (int number = 1; number <= gif::kIconCount; ++number) {
                if (cellColoursDiffer(m_state.bitmap, edited, number))
                    numbers.push_back(number);
            }
        }
    }
    step.serial = m_serials.next();
    step.description = numbers.empty() ? std::string("Picture changed") : describeIcons(numbers, names);
    // The bitmap is updated before the listeners are told, so they see the edited content.
    m_state.bitmap = edited;
    m_history.record(std::move(step));
    m_listeners.notify({ChangeKind::Recorded, &m_history.lastDone()});
    return true;
}

void PictureDoc::apply(const PictureStep& step, bool forward)
{
    if (step.isLoad) {
        // A load step swaps the whole state, including the file and the file name.
        m_state = forward ? *step.after : *step.before;
        return;
    }
    if (step.replacesAll()) {
        // A whole-picture step swaps only the bitmap, so the present file and name stay.
        m_state.bitmap = forward ? step.after->bitmap : step.before->bitmap;
        return;
    }
    for (const IconChange& icon : step.icons)
        putCellBytes(m_state.bitmap, icon.number, forward ? icon.after : icon.before);
}

void PictureDoc::undo()
{
    if (!m_history.canUndo())
        return;
    // The returned step stays owned by History, and listeners get a reference into it.
    const PictureStep& step = m_history.undo();
    apply(step, false);
    m_listeners.notify({ChangeKind::Undone, &step});
}

void PictureDoc::redo()
{
    if (!m_history.canRedo())
        return;
    const PictureStep& step = m_history.redo();
    apply(step, true);
    m_listeners.notify({ChangeKind::Redone, &step});
}

void PictureDoc::dropRedo()
{
    // Nothing to drop means no notification.
    if (!m_history.canRedo())
        return;
    m_history.dropRedo();
    m_listeners.notify({ChangeKind::History});
}

} // namespace document
