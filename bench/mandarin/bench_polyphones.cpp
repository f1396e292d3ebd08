// How often the front end says the marked polyphone of a labelled sentence
// right, on the tuning sentences dev.sent and dev.lb. They are not in the
// repository: the folder TINGSHU_POLYPHONES names holds them, else the one the
// build was configured with (../shared/polyphones); without them the figures
// are reported skipped, with the reason.
// The sentences are split in two by line: the even lines are the ones the
// readings were tuned on, the odd ones were never looked at while tuning,
// so the second figure shows how well the tuning carries over. With
// --errors it lists the misses of the even lines.
#include "BenchSupport.h"
#include "PinyinIndex.h"
#include "Transcriber.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <optional>

namespace {

const char *const kFigures[] = {"polyphone_dev_accuracy", "polyphone_dev_tuned_half_accuracy",
                                "polyphone_dev_untuned_half_accuracy"};

QString sentencesFolder()
{
    const QString named = qEnvironmentVariable("TINGSHU_POLYPHONES");
    return named.isEmpty() ? QStringLiteral(TINGSHU_POLYPHONES_DIR) : named;
}

// The lines of the file, or nothing when it cannot be read.
std::optional<QStringList> readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll()).split(u'\n');
}

// The labels write ü as "u:"; the front end, like the voice, writes "v".
QString normalised(QString syllable)
{
    return syllable.replace(QLatin1String("u:"), QLatin1String("v")).trimmed();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool listErrors = app.arguments().contains(QStringLiteral("--errors"));
    mandarin::PinyinIndex index;
    if (!index.load(QStringLiteral(TINGSHU_BUILD_DIR "/tingshu-pinyin.idx"))) {
        std::fprintf(stderr, "%s\n", qPrintable(index.errorString()));
        return 1;
    }
    const mandarin::Transcriber transcriber(index);
    const QString folder = sentencesFolder();
    const std::optional<QStringList> sentenceLines =
        readLines(folder + QStringLiteral("/dev.sent"));
    const std::optional<QStringList> labelLines = readLines(folder + QStringLiteral("/dev.lb"));
    if (!sentenceLines || !labelLines) {
        const QString reason = QStringLiteral("no labelled sentences (dev.sent, dev.lb) in %1;"
                                              " TINGSHU_POLYPHONES names their folder")
                                   .arg(folder);
        for (const char *figure : kFigures)
            bench::reportSkipped(figure, reason);
        return 0;
    }
    const QStringList &sentences = *sentenceLines;
    const QStringList &labels = *labelLines;
    int right[2] = {0, 0}, total[2] = {0, 0};
    const QChar mark(0x2581);
    for (qsizetype line = 0; line < sentences.size() && line < labels.size(); ++line) {
        const QString &marked = sentences[line];
        const qsizetype at = marked.indexOf(mark);
        if (at < 0)
            continue;
        QString text = marked;
        text.remove(mark);
        QString said;
        QString word;
        for (const mandarin::ReadingSpan &span : transcriber.transcribe(text)) {
            if (span.start <= at && at < span.end) {
                const QStringList syllables = span.pinyin.split(u' ');
                // One syllable a code point: count those before the mark.
                const qsizetype k =
                    QStringView(text).sliced(span.start, at - span.start).toUcs4().size();
                said = syllables.value(k);
                word = text.sliced(span.start, span.end - span.start);
                break;
            }
        }
        const int half = line % 2;
        ++total[half];
        if (said == normalised(labels[line]))
            ++right[half];
        else if (listErrors && half == 0)
            std::printf("%s\t%s\t%s\t%s\t%s\n", qPrintable(text.at(at)), qPrintable(word),
                        qPrintable(normalised(labels[line])), qPrintable(said), qPrintable(text));
    }
    auto percent = [](int r, int t) {
        return t ? 100.0 * r / t : 0.0;
    };
    bench::report(kFigures[0], percent(right[0] + right[1], total[0] + total[1]), "%");
    bench::report(kFigures[1], percent(right[0], total[0]), "%");
    bench::report(kFigures[2], percent(right[1], total[1]), "%");
    return 0;
}
