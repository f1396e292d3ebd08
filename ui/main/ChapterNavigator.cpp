/*
 * Answers chapter lookups by offset from a cached list. chapters() fills the list on first use,
 * and the lookups reach it through indexAt(), so any of them may cost a scan. A change of the text
 * empties the cache, so a list given to setChapters() must come after the text it belongs to.
 */
#include "ChapterNavigator.h"

#include "TextArea.h"

#include <algorithm>

ChapterNavigator::ChapterNavigator(ui::TextArea &text, QObject *parent)
    : QObject(parent)
    , m_text(text)
{
    connect(&m_text, &ui::TextArea::textChanged, this, [this] {
        m_scanned = false;
        m_chapters.clear();
    });
}

const QList<chapters::Chapter> &ChapterNavigator::chapters()
{
    if (!m_scanned) {
        m_chapters = chapters::scan(m_text.text());
        m_scanned = true;
    }
    return m_chapters;
}

void ChapterNavigator::setChapters(QList<chapters::Chapter> chapters)
{
    m_chapters = std::move(chapters);
    m_scanned = true;
}

int ChapterNavigator::indexAt(int offset)
{
    const QList<chapters::Chapter> &all = chapters();
    // Needs ascending offsets. With starts 10, 50 and 90, offset 50 finds the entry at 90, so 2 -
    // 1 = 1; offset 5 gives -1.
    const auto after = std::upper_bound(
        all.begin(), all.end(), offset,
        [](int value, const chapters::Chapter &chapter) { return value < chapter.offset; });
    return int(after - all.begin()) - 1;
}

int ChapterNavigator::previousStart(int offset)
{
    const int index = indexAt(offset);
    if (index < 0)
        return chapters().isEmpty() ? -1 : 0;
    return index == 0 ? 0 : chapters().at(index - 1).offset;
}

int ChapterNavigator::nextStart(int offset)
{
    const int next = indexAt(offset) + 1;
    return next < chapters().size() ? chapters().at(next).offset : -1;
}

int ChapterNavigator::endOf(int offset)
{
    const int next = nextStart(offset);
    return next < 0 ? m_text.textLength() : next;
}
