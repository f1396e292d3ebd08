/*
 * Writes titles, track numbers, cover and chapters into a finished audio file, which TagLib
 * reopens by its path. writeTags() chooses by format: MP3 and WAV go through fillId3v2(), while
 * FLAC and the two Ogg formats go through fillXiph(), and both of these begin with fillCommon().
 * For the Xiph formats the cover is added apart from the text fields. Frames and pictures made
 * with new pass to the TagLib tag or file they are added to, which deletes them.
 */
#include "AudioTags.h"

#include <QCoreApplication>
#include <QFile>

#include <taglib/attachedpictureframe.h>
#include <taglib/chapterframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tableofcontentsframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

namespace audiofile {

namespace {

TagLib::String text(const QString &s)
{
    // The encoding is named because TagLib otherwise takes a char string as Latin-1, which would
    // garble Chinese titles.
    return TagLib::String(s.toUtf8().constData(), TagLib::String::UTF8);
}

TagLib::ByteVector bytes(const QByteArray &b)
{
    return TagLib::ByteVector(b.constData(), unsigned(b.size()));
}

QByteArray coverMime(const QByteArray &cover)
{
    // Only the start of PNG's signature is looked for; any other data is labelled JPEG.
    return cover.startsWith("\x89PNG") ? QByteArray("image/png") : QByteArray("image/jpeg");
}

QString trackText(const AudioTags &tags)
{
    // Track 3 of 12 gives "3/12"; with no total it gives "3".
    return tags.trackCount > 0 ? QStringLiteral("%1/%2").arg(tags.track).arg(tags.trackCount)
                               : QString::number(tags.track);
}

// "00:01:02.345", as the CHAPTERnnn comments write a time.
QString clock(qint64 ms)
{
    // 3723045 ms gives "01:02:03.045". Hours are not wrapped at 24, and the widths are minimums,
    // so 100 hours simply takes three digits.
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// Declared ahead of its definition because saveOgg() calls it.
void fillXiph(TagLib::Ogg::XiphComment &comment, const AudioTags &tags);

TagLib::FLAC::Picture *coverPicture(const QByteArray &cover)
{
    // The caller must hand the picture to a TagLib file or comment, which then owns it.
    auto *picture = new TagLib::FLAC::Picture;
    picture->setType(TagLib::FLAC::Picture::FrontCover);
    picture->setMimeType(coverMime(cover).constData());
    picture->setData(bytes(cover));
    return picture;
}

// Ogg Vorbis and Opus keep their tags alike, the cover among the comments.
template<typename OggFile>
bool saveOgg(const QByteArray &name, const AudioTags &tags)
{
    // The false skips reading the audio properties, which tagging does not need.
    OggFile file(name.constData(), false);
    if (!file.isValid())
        return false;
    fillXiph(*file.tag(), tags);
    if (!tags.cover.isEmpty())
        file.tag()->addPicture(coverPicture(tags.cover));
    return file.save();
}

void fillCommon(TagLib::Tag &tag, const AudioTags &tags)
{
    // TagLib clears a field that is set to an empty string, so an item left unset adds no blank
    // field.
    tag.setTitle(text(tags.title));
    tag.setAlbum(text(tags.album));
    tag.setArtist(text(tags.artist));
    tag.setGenre(text(tags.genre));
}

void fillId3v2(TagLib::ID3v2::Tag &tag, const AudioTags &tags)
{
    fillCommon(tag, tags);
    if (tags.track > 0) {
        // The frame is built by hand because setTrack() takes a bare number and could not carry
        // "3/12". addFrame() appends, so an existing TRCK has to go first.
        tag.removeFrames("TRCK");
        auto *frame = new TagLib::ID3v2::TextIdentificationFrame("TRCK", TagLib::String::UTF8);
        frame->setText(text(trackText(tags)));
        tag.addFrame(frame);
    }
    if (!tags.cover.isEmpty()) {
        auto *picture = new TagLib::ID3v2::AttachedPictureFrame;
        picture->setMimeType(coverMime(tags.cover).constData());
        picture->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        picture->setPicture(bytes(tags.cover));
        tag.addFrame(picture);
    }
    if (tags.chapters.isEmpty())
        return;
    TagLib::ByteVectorList ids;
    for (qsizetype i = 0; i < tags.chapters.size(); ++i) {
        const ChapterMark &mark = tags.chapters.at(i);
        // A chapter ends where the next one starts, so the marks must be in time order. Starts of
        // 0 and 60000 with lengthMs 90000 give 0-60000 and 60000-90000; if lengthMs is still 0,
        // the last chapter becomes 60000-60000 rather than ending before it starts.
        const qint64 end = i + 1 < tags.chapters.size() ? tags.chapters.at(i + 1).startMs
                                                        : std::max(tags.lengthMs, mark.startMs);
        // The table of contents finds each chapter by this id, so it must be unique in the file:
        // "chp0", "chp1" and so on.
        const TagLib::ByteVector id = bytes("chp" + QByteArray::number(i));
        ids.append(id);
        auto *heading = new TagLib::ID3v2::TextIdentificationFrame("TIT2", TagLib::String::UTF8);
        heading->setText(text(mark.title));
        TagLib::ID3v2::FrameList embedded;
        embedded.append(heading);
        // Byte offsets of all ones tell a reader to ignore them and use the times. The times are
        // 32-bit milliseconds, enough for about 49 days.
        tag.addFrame(new TagLib::ID3v2::ChapterFrame(id, unsigned(mark.startMs), unsigned(end),
                                                     0xFFFFFFFF, 0xFFFFFFFF, embedded));
    }
    // Built after the loop because it lists the ids gathered there, in playing order.
    auto *contents = new TagLib::ID3v2::TableOfContentsFrame("toc", ids);
    contents->setIsTopLevel(true);
    contents->setIsOrdered(true);
    tag.addFrame(contents);
}

void fillXiph(TagLib::Ogg::XiphComment &comment, const AudioTags &tags)
{
    fillCommon(comment, tags);
    if (tags.track > 0) {
        // Vorbis comments keep number and total in separate fields, where ID3v2 joins them in one.
        comment.addField("TRACKNUMBER", text(QString::number(tags.track)));
        if (tags.trackCount > 0)
            comment.addField("TRACKTOTAL", text(QString::number(tags.trackCount)));
    }
    for (qsizetype i = 0; i < tags.chapters.size(); ++i) {
        // Numbered from 1 and padded to three digits: "CHAPTER001", with its heading under
        // "CHAPTER001NAME". A thousandth chapter gets four digits, as rightJustified() does not
        // cut. Only starts are written, so lengthMs plays no part here.
        const QByteArray key = "CHAPTER" + QByteArray::number(i + 1).rightJustified(3, '0');
        comment.addField(key.constData(), text(clock(tags.chapters.at(i).startMs)));
        comment.addField((key + "NAME").constData(), text(tags.chapters.at(i).title));
    }
}

} // namespace

bool writeTags(const QString &path, AudioFormat format, const AudioTags &tags, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    bool saved = false;
    switch (format) {
    case AudioFormat::Mp3: {
        TagLib::MPEG::File file(name.constData(), false);
        if (file.isValid()) {
            // The true creates the tag when the file has none, so the pointer can be dereferenced.
            fillId3v2(*file.ID3v2Tag(true), tags);
            // Version 2.4 is needed because the text frames are UTF-8, an encoding that ID3v2.3
            // lacks.
            saved =
                file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v4);
        }
        break;
    }
    case AudioFormat::Wav: {
        TagLib::RIFF::WAV::File file(name.constData(), false);
        if (file.isValid()) {
            fillId3v2(*file.ID3v2Tag(), tags);
            saved = file.save(TagLib::RIFF::WAV::File::ID3v2, TagLib::File::StripOthers);
        }
        break;
    }
    case AudioFormat::Flac: {
        TagLib::FLAC::File file(name.constData(), false);
        if (file.isValid()) {
            fillXiph(*file.xiphComment(true), tags);
            // FLAC holds pictures in metadata blocks of their own, so the cover goes to the file
            // and not into the comment.
            if (!tags.cover.isEmpty())
                file.addPicture(coverPicture(tags.cover));
            saved = file.save();
        }
        break;
    }
    case AudioFormat::OggVorbis:
        saved = saveOgg<TagLib::Ogg::Vorbis::File>(name, tags);
        break;
    case AudioFormat::Opus:
        saved = saveOgg<TagLib::Ogg::Opus::File>(name, tags);
        break;
    }
    // A file that could not be opened and one that could not be saved both end here with the same
    // message.
    if (!saved && error)
        *error = QCoreApplication::translate("audiofile::AudioTags",
                                             "无法把书名、章节等信息写入%1文件。")
                     .arg(audioFormatName(format));
    return saved;
}

} // namespace audiofile
