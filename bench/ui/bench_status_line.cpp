// The status line follows every word heard. On a novel of 868 chapters (8 MB),
// naming the chapter being read must cost next to nothing beside the line's
// own work for a word: the time per word with the chapter named, as a ratio
// against the line without it, in the same run over the same words.
#include "Application.h"
#include "BenchSupport.h"
#include "ChapterNavigator.h"
#include "ReadingChapter.h"
#include "StatusLine.h"
#include "TextArea.h"

#include <QApplication>
#include <QLabel>

#include <vector>

namespace {

constexpr int kChapters = 868;
constexpr qsizetype kNovelBytes = 8 * 1024 * 1024;
constexpr int kWords = 50'000;

// The corpus cut into chapters of equal length, each under a heading of its own line.
QString novel()
{
    const QString body =
        bench::repeatedCorpusText(QStringLiteral("guwenguanzhi.utf8.txt"), kNovelBytes);
    const qsizetype chapterLength = body.size() / kChapters;
    QString text;
    text.reserve(body.size() + kChapters * 16);
    for (int c = 0; c < kChapters; ++c)
        text +=
            QStringLiteral("第%1章 古文\n").arg(c + 1) + body.mid(c * chapterLength, chapterLength);
    return text;
}

// Milliseconds for the words, spread evenly from the start of the text to its
// end, as a reading of the whole would raise them (ten of them a chapter).
template<typename Word>
double timeWords(qsizetype length, Word word)
{
    return bench::medianMs(5, [&] {
        for (int i = 0; i < kWords; ++i)
            word(int(length * i / kWords));
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    ui::TextArea text;
    text.setText(novel());
    const qsizetype length = text.textLength();

    QLabel label;
    label.resize(836, 25); // the window's status line at 96 dpi
    label.show();
    StatusLine line(&label);
    ChapterNavigator chapters(text);
    ReadingChapter chapter(chapters, line);
    chapters.chapters(); // found once, as the first word of a reading does
    line.startReading(length);
    line.setReadingState(ReadingState::Reading);

    const double alone = timeWords(length, [&](int offset) { line.wordSpoken(offset, 1); });
    const double named = timeWords(length, [&](int offset) {
        line.wordSpoken(offset, 1);
        chapter.wordSpoken(offset);
    });
    bench::report("status_line_word_us", alone * 1000 / kWords, "us");
    bench::report("status_line_chapter_word_us", named * 1000 / kWords, "us");
    bench::report("status_line_chapter_word_ratio", named / alone, "x");
    return 0;
}
