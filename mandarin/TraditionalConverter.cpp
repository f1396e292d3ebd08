/*
 * Keeps one OpenCC handle for the whole process, and a mutex that makes conversions take turns.
 */
#include "TraditionalConverter.h"

#include <QCoreApplication>

#include <opencc.h>

namespace mandarin {

TraditionalConverter &TraditionalConverter::shared()
{
    static TraditionalConverter converter;
    return converter;
}

TraditionalConverter::~TraditionalConverter()
{
    if (m_handle)
        opencc_close(static_cast<opencc_t>(m_handle));
}

// Called with m_mutex held. m_tried is set before the attempt, so a failure is remembered and
// later calls return false at once.
bool TraditionalConverter::open()
{
    if (m_tried)
        return m_handle != nullptr;
    m_tried = true;
    opencc_t od = opencc_open("t2s.json");
    // OpenCC reports failure as -1, not null; m_handle then stays null, which the destructor
    // relies on.
    if (od == reinterpret_cast<opencc_t>(-1)) {
        m_error = QCoreApplication::translate("mandarin", "无法打开繁简转换（OpenCC t2s）：%1")
                      .arg(QString::fromUtf8(opencc_error()));
        return false;
    }
    m_handle = od;
    return true;
}

std::optional<QString> TraditionalConverter::toSimplified(QStringView text)
{
    QMutexLocker lock(&m_mutex);
    if (!open())
        return std::nullopt;
    const QByteArray utf8 = text.toUtf8();
    char *converted =
        opencc_convert_utf8(static_cast<opencc_t>(m_handle), utf8.constData(), size_t(utf8.size()));
    if (!converted)
        return std::nullopt;
    QString out = QString::fromUtf8(converted);
    // The buffer belongs to OpenCC and goes back through its own function, after the copy into
    // `out`.
    opencc_convert_utf8_free(converted);
    // Compared in code points, since a character outside the BMP takes two UTF-16 units.
    if (out.toUcs4().size() != text.toUcs4().size())
        return std::nullopt;
    return out;
}

QString TraditionalConverter::errorString() const
{
    QMutexLocker lock(&m_mutex);
    return m_error;
}

} // namespace mandarin
