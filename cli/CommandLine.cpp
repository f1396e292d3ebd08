/*
 * Turns the program's arguments into an action and, for an export, its options. CommandLine::parse
 * looks for help, then the version, then --export anywhere in the list; without them the arguments
 * are left to the window unchecked. For an export it walks the list once, with takeValue moving
 * the index past each value it uses, and stops at the first error. The action becomes Export only
 * after the last check.
 */
#include "CommandLine.h"

#include <algorithm>

namespace cli {

namespace {

std::optional<audiofile::AudioFormat> formatNamed(const QString &name)
{
    for (audiofile::AudioFormat format : audiofile::knownAudioFormats()) {
        // Only the name asked for is lowered, so MP3 finds mp3; the match relies on the known
        // extensions being lower case.
        if (audiofile::audioFormatExtension(format) == name.toLower())
            return format;
    }
    return std::nullopt;
}

} // namespace

QStringList arguments(int argc, char **argv)
{
    QStringList list;
    for (int i = 1; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    // Returns the result as it stands, so options read before the error are still in it; action()
    // has to be checked first.
    const auto invalid = [&line](const QString &error) {
        line.m_action = Action::Invalid;
        line.m_error = error;
        return line;
    };
    // Wins wherever it stands, even as the value after another option, so a broken command line
    // can still ask for help.
    if (arguments.contains(u"--help"_qs) || arguments.contains(u"-h"_qs)) {
        line.m_action = Action::Help;
        return line;
    }
    if (arguments.contains(u"--version"_qs)) {
        line.m_action = Action::Version;
        return line;
    }
    const bool exporting = std::any_of(arguments.begin(), arguments.end(), [](const QString &a) {
        return a == u"--export" || a.startsWith(u"--export=");
    });
    if (!exporting) {
        // Options of the window (Qt's own) and the files it opens.
        return line;
    }
    ExportOptions &o = line.m_options;
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString name = arguments.at(i);
        QString value;
        bool hasValue = false;
        // --rate=3 as well as --rate 3.
        if (const qsizetype equals = name.indexOf(u'='); name.startsWith(u"--") && equals > 0) {
            // For --rate=3 the first = is at 6, which gives the name --rate and the value 3. Names
            // with a single dash are not split, so -o=x ends as an unknown option.
            value = name.mid(equals + 1);
            name.truncate(equals);
            hasValue = true;
        }
        // Moves `i` on when the value is the next argument, so the loop does not read it again as
        // an option. The value is taken whatever it starts with, which lets --rate -3 work.
        const auto takeValue = [&]() -> std::optional<QString> {
            if (hasValue)
                return value;
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments.at(++i);
        };
        // A missing value, text such as 3.5 and a number out of range all give nullopt, so each
        // caller needs just one message.
        const auto number = [&](int minimum, int maximum) -> std::optional<int> {
            const std::optional<QString> text = takeValue();
            bool ok = false;
            const int n = text ? text->toInt(&ok) : 0;
            if (!ok || n < minimum || n > maximum)
                return std::nullopt;
            return n;
        };
        if (name == u"--export") {
            const std::optional<QString> input = takeValue();
            if (!input || input->isEmpty())
                return invalid(tr("--export 后面要写要转换的文件。"));
            o.input = *input;
        } else if (name == u"-o" || name == u"--output") {
            const std::optional<QString> output = takeValue();
            if (!output || output->isEmpty())
                return invalid(tr("-o 后面要写输出的文件（用 --chapters 时是文件夹）。"));
            o.output = *output;
        } else if (name == u"--chapters") {
            o.chapters = true;
        } else if (name == u"--format") {
            const std::optional<QString> text = takeValue();
            o.format = text ? formatNamed(*text) : std::nullopt;
            if (!o.format)
                return invalid(tr("不认识的格式“%1”：可以用 mp3、opus、ogg、flac 或 wav。")
                                   .arg(text.value_or(QString())));
        } else if (name == u"--voice") {
            const std::optional<QString> voice = takeValue();
            if (!voice || voice->isEmpty())
                return invalid(tr("--voice 后面要写语音的名字。"));
            o.voice = *voice;
        } else if (name == u"--rate") {
            o.rate = number(kMinRate, kMaxRate);
            if (!o.rate)
                return invalid(tr("--rate 要写 %1 到 %2 之间的整数。").arg(kMinRate).arg(kMaxRate));
        } else if (name == u"--volume") {
            o.volume = number(kMinVolume, kMaxVolume);
            if (!o.volume)
                return invalid(
                    tr("--volume 要写 %1 到 %2 之间的整数。").arg(kMinVolume).arg(kMaxVolume));
        } else if (name == u"--cover") {
            const std::optional<QString> cover = takeValue();
            if (!cover || cover->isEmpty())
                return invalid(tr("--cover 后面要写封面图片的文件。"));
            o.cover = *cover;
        } else if (name.startsWith(u'-') && name.size() > 1) {
            return invalid(tr("不认识的选项“%1”。").arg(name));
        } else {
            // A lone - lands here too, as the option test wants more than one character. An export
            // takes its input as the value of --export, so whatever is collected here is refused
            // after the loop.
            positional << name;
        }
    }
    if (!positional.isEmpty())
        return invalid(tr("多余的参数“%1”：一次转换一个文件。").arg(positional.first()));
    if (o.output.isEmpty())
        return invalid(tr("要用 -o 指明输出的文件（用 --chapters 时是文件夹）。"));
    line.m_action = Action::Export;
    return line;
}

// Ranges, formats and exit statuses are written out here, not taken from kMinRate,
// knownAudioFormats() or kFailed, so a change there has to be repeated in this text.
QString CommandLine::helpText()
{
    return tr("用法：\n"
              "  tingshu [文件]\n"
              "      打开窗口；给了文件就导入它（文本、EPUB、HTML 或 FB2）。\n"
              "  tingshu --export 输入文件 -o 输出 [选项]\n"
              "      不开窗口，把文件朗读成音频文件，不需要图形界面。\n"
              "\n"
              "选项：\n"
              "  -o, --output 输出      输出的音频文件；用 --chapters 时是文件夹\n"
              "  --chapters             每章一个文件，写进输出文件夹：001 第一章 风起.mp3 ……\n"
              "                         第一章之前的文字不是空的，就是 000 号文件\n"
              "  --format 格式          mp3、opus、ogg、flac 或 wav。输出文件的扩展名优先；\n"
              "                         都没有指明时用 mp3\n"
              "  --voice 语音           语音的名字（例如 cmn-latn-pinyin）\n"
              "  --rate 语速            -10 到 10，0 是正常语速\n"
              "  --volume 音量          0 到 100\n"
              "  --cover 图片           封面图片\n"
              "  -h, --help             显示这段说明\n"
              "  --version              显示版本\n"
              "\n"
              "在终端里显示进度条（百分比、剩余时间、正在转换的章节）；\n"
              "输出不是终端时，每一步写一行。\n"
              "\n"
              "退出状态：0 表示每个文件都完整写好了；1 表示转换失败（错误输出里写明\n"
              "是哪个文件、什么原因）；2 表示命令用错了；130 表示被 Ctrl+C 中止。\n"
              "失败或中止时，这次没写完的文件都会删除，原有的文件保持不变。\n");
}

} // namespace cli
