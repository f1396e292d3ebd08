// How often the Mandarin voice says the marked polyphone of a labelled sentence right, end to
// end: the string the program hands the voice for the sentence (speech::pinyinSegment, as the
// reader makes it), said by espeak-ng itself and read back from its phoneme trace
// (`espeak-ng -x`), syllable by syllable with the contour of each tone. A third tone the
// front end has turned into a second, being said before another third, counts as a third.
// The sentences are dev.sent and dev.lb of the folder TINGSHU_POLYPHONES names, else the one
// the build was configured with (../shared/polyphones); without them the figures are reported
// skipped, with the reason. Even lines are the half the readings were tuned on, odd lines the
// half they were not. With --errors it lists the misses of the even lines.
#include "BenchSupport.h"
#include "EspeakPhonemes.h"
#include "PinyinSegment.h"
#include "Transcriber.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdio>
#include <optional>

namespace {

const char *const kFigures[] = {"polyphone_dev_accuracy_spoken",
                                "polyphone_dev_tuned_half_accuracy_spoken",
                                "polyphone_dev_untuned_half_accuracy_spoken"};

std::optional<QStringList> readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll()).split(u'\n');
}

bool endsClause(QChar c)
{
    return QStringView(u"，。！？；：、,.!?;:…").contains(c);
}

// The part of the voice string espeak-ng is given for one sentence: the clause of the marked
// syllable, from the first phoneme word after anything said as text, and which of its
// syllables is the marked one.
struct Window
{
    QString text;
    int target = -1; // index among the window's syllables; -1 when it is none of them
    bool rOfTheOneBefore = false; // the marked 儿 is said as the r of the syllable before it
    bool changedThird = false; // a third tone said as a second before another third
    int line = 0;
};

std::optional<Window> windowOf(const QString &text, qsizetype at)
{
    speech::TextSegment plain;
    for (int from = 0; from < text.size();) {
        plain = speech::TextSegmenter::segmentAt(text, from, speech::kPinyinMaxCodePoints);
        if (plain.isEmpty() || (plain.start <= at && at < plain.end))
            break;
        from = std::max(plain.end, from + 1);
    }
    if (plain.isEmpty())
        return std::nullopt;
    const speech::TextSegment said = speech::pinyinSegment(text, plain);
    const QString voice = QString::fromUcs4(reinterpret_cast<const char32_t *>(said.text.data()),
                                            qsizetype(said.text.size()));
    // The code points of the marked word: those standing for a word that covers the mark.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < voice.size(); ++i) {
        if (said.offsets[size_t(i)] <= at && at < said.ends[size_t(i)]
            && said.ends[size_t(i)] - said.offsets[size_t(i)] > 0) {
            if (first < 0)
                first = i;
            last = i + 1;
        }
    }
    if (first < 0)
        return std::nullopt;
    const qsizetype wordFirst = first;
    while (first < last && voice.at(first) == u' ')
        ++first;
    if (first == last || voice.at(first) != u'[')
        return std::nullopt;
    const qsizetype wordStart = said.offsets[size_t(wordFirst)];
    const qsizetype k = QStringView(text).sliced(wordStart, at - wordStart).toUcs4().size();
    const qsizetype characters = QStringView(text)
                                     .sliced(wordStart, said.ends[size_t(wordFirst)] - wordStart)
                                     .toUcs4()
                                     .size();
    const QStringList syllables =
        voice.mid(first, last - first).remove(u'[').remove(u']').split(u' ', Qt::SkipEmptyParts);
    // A word with an erhua syllable has fewer syllables than characters: its 儿 is the r of
    // the one before.
    Window w;
    qsizetype index = k;
    if (syllables.size() < characters) {
        if (text.at(at) == u'儿' && k == characters - 1) {
            w.rOfTheOneBefore = true;
            index = k - 1;
        } else if (k >= syllables.size()) {
            return std::nullopt;
        }
    }
    // The clause around it, from after anything said as text.
    qsizetype from = first;
    while (from > 0 && !endsClause(voice.at(from - 1)))
        --from;
    qsizetype to = last;
    while (to < voice.size() && !endsClause(voice.at(to)))
        ++to;
    qsizetype start = from;
    bool inside = false;
    for (qsizetype i = from; i < first; ++i) {
        const QChar c = voice.at(i);
        if (c == u'[' && i + 1 < voice.size() && voice.at(i + 1) == u'[')
            inside = true;
        else if (c == u']' && i + 1 < voice.size() && voice.at(i + 1) == u']')
            inside = false;
        else if (!inside && !c.isSpace() && c != u']' && c != u'[')
            start = i + 1;
    }
    while (start < first && voice.at(start) != u'[')
        ++start;
    int before = 0;
    inside = false;
    for (qsizetype i = start; i < first; ++i) {
        const QChar c = voice.at(i);
        if (c == u'[' && voice.at(i + 1) == u'[') {
            inside = true;
            ++before;
            ++i;
        } else if (c == u']' && voice.at(i + 1) == u']') {
            inside = false;
            ++i;
        } else if (inside && c == u' ') {
            ++before;
        }
    }
    // The front end's own readings of the word, before and after the third tones change.
    static const mandarin::Transcriber transcriber(mandarin::PinyinIndex::shared());
    const QStringView segmentText = QStringView(text).sliced(plain.start, plain.end - plain.start);
    auto syllableAt = [&](const mandarin::ReadingSpans &spans) {
        for (const mandarin::ReadingSpan &span : spans) {
            if (plain.start + span.start == wordStart)
                return span.pinyin.split(u' ').value(k);
        }
        return QString();
    };
    w.changedThird = syllableAt(transcriber.transcribe(segmentText)).endsWith(u'3')
        && syllableAt(transcriber.spoken(segmentText)).endsWith(u'2');
    w.text = voice.mid(start, to - start);
    w.text.replace(u'\n', u' ');
    w.target = before + int(index);
    return w;
}

struct Syllable
{
    QString sounds;
    int tone = 0;
};

int toneOf(QStringView contour)
{
    if (contour == u"55")
        return 1;
    if (contour == u"35")
        return 2;
    if (contour == u"21" || contour == u"214")
        return 3;
    if (contour == u"51" || contour == u"53")
        return 4;
    return 5;
}

QList<Syllable> syllablesOf(const QString &trace)
{
    static const QRegularExpression separator(QStringLiteral("_\\|?|\\s+"));
    static const QRegularExpression syllable(QStringLiteral("^(\\D*?)(\\d+)(\\D*)$"));
    QList<Syllable> out;
    for (QString token : trace.split(separator, Qt::SkipEmptyParts)) {
        token.remove(u'\'').remove(u',');
        const QRegularExpressionMatch m = syllable.match(token);
        if (m.hasMatch())
            out.append({m.captured(1) + m.captured(3), toneOf(m.captured(2))});
    }
    return out;
}

// espeak-ng's trace of each window, one line each: in batches, each checked to have come
// back line for line, else said again one window at a time.
QStringList traces(const QList<Window> &windows)
{
    auto run = [](const QString &input) {
        QProcess espeak;
        espeak.start(QStringLiteral("espeak-ng"),
                     {QStringLiteral("-v"), QStringLiteral("sit/cmn-Latn-pinyin"),
                      QStringLiteral("-q"), QStringLiteral("-x")});
        espeak.waitForStarted();
        espeak.write(input.toUtf8());
        espeak.closeWriteChannel();
        espeak.waitForFinished(600000);
        return QString::fromUtf8(espeak.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    };
    QStringList out;
    constexpr qsizetype kBatch = 400;
    for (qsizetype b = 0; b < windows.size(); b += kBatch) {
        QString input;
        const qsizetype end = std::min(windows.size(), b + kBatch);
        for (qsizetype i = b; i < end; ++i)
            input += windows[i].text + QStringLiteral(" 。\n");
        QStringList lines = run(input);
        if (lines.size() != end - b) {
            lines.clear();
            for (qsizetype i = b; i < end; ++i)
                lines.append(run(windows[i].text + QStringLiteral(" 。\n")).join(u' '));
        }
        out += lines;
    }
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    // The reader's own front end, with the index the build compiled.
    qputenv("TINGSHU_PINYIN_INDEX", TINGSHU_BUILD_DIR "/tingshu-pinyin.idx");
    QCoreApplication app(argc, argv);
    const bool listErrors = app.arguments().contains(QStringLiteral("--errors"));
    const QString named = qEnvironmentVariable("TINGSHU_POLYPHONES");
    const QString folder = named.isEmpty() ? QStringLiteral(TINGSHU_POLYPHONES_DIR) : named;
    const std::optional<QStringList> sentences = readLines(folder + QStringLiteral("/dev.sent"));
    const std::optional<QStringList> labels = readLines(folder + QStringLiteral("/dev.lb"));
    QString reason;
    if (!sentences || !labels)
        reason = QStringLiteral("no labelled sentences (dev.sent, dev.lb) in %1;"
                                " TINGSHU_POLYPHONES names their folder")
                     .arg(folder);
    else if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty())
        reason = QStringLiteral("no espeak-ng command to read the phonemes back");
    if (!reason.isEmpty()) {
        for (const char *figure : kFigures)
            bench::reportSkipped(figure, reason);
        return 0;
    }

    int right[2] = {0, 0}, total[2] = {0, 0};
    QList<Window> windows;
    QStringList texts;
    const QChar mark(0x2581);
    for (qsizetype line = 0; line < sentences->size() && line < labels->size(); ++line) {
        const QString &marked = sentences->at(line);
        const qsizetype at = marked.indexOf(mark);
        if (at < 0)
            continue;
        QString text = marked;
        text.remove(mark);
        ++total[line % 2];
        if (std::optional<Window> w = windowOf(text, at)) {
            w->line = int(line);
            windows.append(*w);
            texts.append(text);
        } else if (listErrors && line % 2 == 0) {
            std::printf("%s\tnot said as a syllable\t%s\n", qPrintable(text.at(at)),
                        qPrintable(text));
        }
    }
    const QStringList said = traces(windows);
    for (qsizetype i = 0; i < windows.size() && i < said.size(); ++i) {
        const Window &w = windows[i];
        const QList<Syllable> syllables = syllablesOf(said[i]);
        const QString label = labels->at(w.line).trimmed().replace(QLatin1String("u:"), u"v"_qs);
        bool ok = false;
        QString heard;
        if (w.target >= 0 && w.target < syllables.size()) {
            const Syllable &s = syllables[w.target];
            heard = s.sounds + QString::number(s.tone);
            if (w.rOfTheOneBefore) {
                ok = label == u"r5" && s.sounds.endsWith(u'r');
            } else {
                const int tone = label.back().digitValue();
                const QString sounds =
                    speech::syllablePhonemes(label, QLatin1StringView("")).remove(u'\'');
                const bool thirdBeforeThird = tone == 3 && s.tone == 2 && w.changedThird;
                // 哪 of 哪儿 is na3 said with the r of its 儿.
                const QString rColoured =
                    speech::syllablePhonemes(label.chopped(1) + u'r' + label.back(),
                                             QLatin1StringView(""))
                        .remove(u'\'');
                ok = !sounds.isEmpty() && (s.sounds == sounds || s.sounds == rColoured)
                    && (s.tone == tone || thirdBeforeThird);
            }
        }
        const int half = w.line % 2;
        if (ok)
            ++right[half];
        else if (listErrors && half == 0)
            std::printf("%s\t%s\t%s\t%s\n", qPrintable(label), qPrintable(heard),
                        qPrintable(w.text), qPrintable(texts[i]));
    }
    auto percent = [](int r, int t) {
        return t ? 100.0 * r / t : 0.0;
    };
    bench::report(kFigures[0], percent(right[0] + right[1], total[0] + total[1]), "%");
    bench::report(kFigures[1], percent(right[0], total[0]), "%");
    bench::report(kFigures[2], percent(right[1], total[1]), "%");
    return 0;
}
