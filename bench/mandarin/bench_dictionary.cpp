// The listener's dictionary where the reader meets it, with 10,000 entries and 100 rules:
// - dictionary_load_ms: the file read and made ready (DictionaryFile::current() on a file
//   it has not seen), the median of 5;
// - dictionary_speed_ratio: characters per second of CPU time of the front end with the
//   dictionary over the same without it, in the same run, over the corpus read as one text
//   in the pieces of 60 characters the speech layer hands over, with the tones as they are
//   said (Transcriber::spoken, what the voice is given) (1 is no cost; 0.9 is 10 % slower);
//   rounds with and without alternate, so that a busy machine weighs on both alike;
// - dictionary_chars_per_s: the front end's speed with the dictionary.
// The entries are words of the corpus itself (a quarter of them replacements), so that they
// are found all along the text. As they take the place of the front end's own work there,
// dictionary_search_ratio measures the search alone: the same entries each ending in a
// character the corpus does not have, so that every one is followed and none is found.
#include "BenchSupport.h"
#include "DictionaryFile.h"
#include "PinyinIndex.h"
#include "Transcriber.h"
#include "UserDictionary.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

const QString kIndex = QStringLiteral(TINGSHU_BUILD_DIR "/tingshu-pinyin.idx");
constexpr qsizetype kPiece = 60; // code points the speech layer hands over at most

bool isHan(QChar c)
{
    return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
}

// 10,000 words of the corpus with their front-end readings, a quarter of them replaced by
// another word, then 100 rules of the kinds people write.
QByteArray dictionaryFile(const mandarin::Transcriber &frontEnd, const QStringList &lines,
                          bool found)
{
    const QString text = lines.join(u'\n');
    QRandomGenerator random(20261225);
    QSet<QString> keys;
    QByteArray file = "# 10,000 entries and 100 rules\n";
    while (keys.size() < 10000) {
        const qsizetype length = 2 + qsizetype(random.bounded(3));
        const qsizetype at = qsizetype(random.bounded(int(text.size() - length)));
        const QString key = text.mid(at, length);
        if (!std::all_of(key.begin(), key.end(), isHan) || keys.contains(key))
            continue;
        QStringList syllables;
        for (const mandarin::ReadingSpan &span : frontEnd.transcribe(key))
            syllables += span.pinyin.split(u' ');
        const bool read = std::all_of(syllables.begin(), syllables.end(), [](const QString &s) {
            return !s.isEmpty() && s.back() >= u'1' && s.back() <= u'5' && s.front() < u'\x80';
        });
        if (syllables.size() != key.size() || !read)
            continue;
        keys.insert(key);
        const QString value =
            keys.size() % 4 == 0 ? u"="_qs + key.sliced(1) + key.first(1) : syllables.join(u' ');
        // 龘 is in no text of the corpus.
        const QString written = found ? key : key.chopped(1) + u'龘';
        file += (written + u'\t' + value + u'\n').toUtf8();
    }
    const char *templates[] = {
        "re:第%1[章节回卷]\t=第%1部分",
        "re:\\[%1\\]\t=",
        "re:图%1-\\d+\t=插图",
        "re:[A-Z]{2,}%1\t=型号",
        "re:(?:公元前|公元)%1年\t=那一年",
        "re:\\d+%1号\t=某号",
        "re:（注%1[^）]*）\t=",
        "re:《[^》]{1,20}》%1\t=书名",
        "re:[①-⑩]%1\t=",
        "re:https?://\\S+%1\t=网址",
    };
    for (int i = 0; i < 100; ++i)
        file += QString::fromUtf8(templates[i % 10]).arg(i).toUtf8() + '\n';
    return file;
}

// The CPU seconds to transcribe the corpus piece by piece, as one text read aloud from its
// start; 0 when it found nothing.
template<typename Piece>
double corpusSeconds(const QString &text, Piece piece)
{
    qsizetype spans = 0;
    const double start = bench::processCpuSeconds();
    for (qsizetype from = 0; from < text.size();)
        from = piece(text, from, std::min(text.size(), from + kPiece), spans);
    return spans > 0 ? bench::processCpuSeconds() - start : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    mandarin::PinyinIndex index;
    if (!index.load(kIndex)) {
        std::fprintf(stderr, "%s\n", qPrintable(index.errorString()));
        return 1;
    }
    const mandarin::Transcriber frontEnd(index);
    const QStringList lines = bench::corpusLines();
    const QString corpus = lines.join(u'\n');
    const qsizetype characters = corpus.size();

    QTemporaryDir dir;
    auto load = [&](bool found, mandarin::UserDictionary *dictionary) {
        const QString path = dir.filePath(found ? u"found.tsv"_qs : u"searched.tsv"_qs);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(dictionaryFile(frontEnd, lines, found)) < 0)
            return -1.0;
        file.close();
        const double ms = bench::medianMs(5, [&] {
            mandarin::DictionaryFile read(path);
            *dictionary = read.current();
        });
        if (dictionary->entries().size() != 10100 || !dictionary->problems().isEmpty()) {
            std::fprintf(stderr, "the dictionary has %lld entries, %lld lines unused\n",
                         static_cast<long long>(dictionary->entries().size()),
                         static_cast<long long>(dictionary->problems().size()));
            return -1.0;
        }
        return ms;
    };
    mandarin::UserDictionary found;
    mandarin::UserDictionary searched;
    const double loadMs = load(true, &found);
    if (loadMs < 0 || load(false, &searched) < 0)
        return 1;
    bench::report("dictionary_load_ms", loadMs, "ms");

    // CPU seconds for the corpus piece by piece, without the dictionary and with each.
    auto without = [&](const QString &line, qsizetype from, qsizetype to, qsizetype &spans) {
        spans += frontEnd.spoken(QStringView(line).sliced(from, to - from)).size();
        return to;
    };
    auto with = [&](const mandarin::UserDictionary &dictionary) {
        return [&](const QString &line, qsizetype from, qsizetype to, qsizetype &spans) {
            const mandarin::UserDictionary::Pass pass = dictionary.transcribe(
                frontEnd, line, from, to, mandarin::UserDictionary::Tones::Spoken);
            spans += pass.spans.size();
            return pass.end;
        };
    };
    std::vector<double> plain, withFound, withSearched;
    for (int round = 0; round < 7; ++round) {
        plain.push_back(corpusSeconds(corpus, without));
        withFound.push_back(corpusSeconds(corpus, with(found)));
        withSearched.push_back(corpusSeconds(corpus, with(searched)));
        if (plain.back() <= 0 || withFound.back() <= 0 || withSearched.back() <= 0) {
            std::fprintf(stderr, "the front end found no words in the corpus\n");
            return 1;
        }
    }
    const double base = bench::median(plain);
    const double foundSeconds = bench::median(withFound);
    bench::report("dictionary_speed_ratio", base / foundSeconds, "ratio");
    bench::report("dictionary_search_ratio", base / bench::median(withSearched), "ratio");
    bench::report("dictionary_chars_per_s", double(characters) / foundSeconds, "chars/s");
    return 0;
}
