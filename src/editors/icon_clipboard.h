// An icon on the system clipboard as other programs take and give images: a
// PNG file ("image/png"), and the platform's own image format beside it.
#pragma once

#include <QImage>

class QMimeData;

namespace editors {

// New clipboard contents holding `icon`; the caller hands it to the clipboard.
// They carry a mark of this program as well (see isOwnIcon).
QMimeData* iconClipboardData(const QImage& icon);

// Whether `data` is what iconClipboardData made, still on the clipboard: no
// other program has put anything there since.
bool isOwnIcon(const QMimeData* data);

// The image that `data` holds (a PNG first, as it keeps every colour exactly;
// else whatever image format the platform offers), or a null image.
QImage clipboardImage(const QMimeData* data);

} // namespace editors
