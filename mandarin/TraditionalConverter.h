#pragma once

#include <QMutex>
#include <QString>
#include <QStringView>

#include <optional>

namespace mandarin {

// Looks texts in traditional characters up in simplified form through
// OpenCC's t2s, phrase by phrase (乾隆 stays, 乾燥 becomes 干燥). OpenCC is
// opened on the first traditional text, not before: most texts never need it.
class TraditionalConverter
{
public:
    static TraditionalConverter &shared();
    ~TraditionalConverter();

    // The simplified form with the same number of code points, or nothing
    // when OpenCC cannot be opened (errorString() says why) or changed the
    // length, so that every character keeps its own place.
    std::optional<QString> toSimplified(QStringView text);
    QString errorString() const;

private:
    TraditionalConverter() = default;
    bool open();

    mutable QMutex m_mutex;
    void *m_handle = nullptr;
    bool m_tried = false;
    QString m_error;
};

} // namespace mandarin
