/*
 * Packs an icon into clipboard data in three forms (PNG bytes, the platform image and a private
 * marker type) and reads an image back, preferring the PNG.
 */
#include "icon_clipboard.h"

#include <QBuffer>
#include <QMimeData>

namespace editors {

namespace {

const QString kPngType = QStringLiteral("image/png");
// Other programs neither offer nor keep this type.
const QString kOwnType = QStringLiteral("application/x-tarvenor-rules-editor-icon");

} // namespace

QMimeData* iconClipboardData(const QImage& icon)
{
    auto* data = new QMimeData;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // If PNG encoding fails, no PNG entry is added and only the platform image and the marker are
    // offered.
    if (icon.save(&buffer, "PNG"))
        data->setData(kPngType, png);
    data->setImageData(icon);
    // The marker's content is never read: isOwnIcon looks only for the type.
    data->setData(kOwnType, QByteArray("1"));
    return data;
}

bool isOwnIcon(const QMimeData* data)
{
    return data && data->hasFormat(kOwnType);
}

QImage clipboardImage(const QMimeData* data)
{
    if (!data)
        return {};
    if (data->hasFormat(kPngType)) {
        // A PNG entry that fails to decode falls through to the platform image.
        const QImage png = QImage::fromData(data->data(kPngType), "PNG");
        if (!png.isNull())
            return png;
    }
    if (data->hasImage())
        return qvariant_cast<QImage>(data->imageData());
    return {};
}

} // namespace editors
