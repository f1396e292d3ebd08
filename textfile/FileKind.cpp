/*
 * Turns the type bits of a stat mode into one translated sentence, testing one file type after
 * another.
 */
#include "FileKind.h"

#include <QCoreApplication>
#include <sys/stat.h>

QString fileKindDescription(mode_t mode)
{
    if (S_ISDIR(mode))
        return QCoreApplication::translate("FileKind", "它是一个文件夹，不是文件。");
    if (S_ISFIFO(mode))
        return QCoreApplication::translate("FileKind", "它是一个命名管道（FIFO），不是普通文件。");
    if (S_ISCHR(mode))
        return QCoreApplication::translate("FileKind", "它是一个字符设备，不是普通文件。");
    if (S_ISBLK(mode))
        return QCoreApplication::translate("FileKind", "它是一个块设备，不是普通文件。");
    if (S_ISSOCK(mode))
        return QCoreApplication::translate("FileKind", "它是一个套接字，不是普通文件。");
    // Whatever matched no test above ends here, even a regular file, so callers test S_ISREG
    // first.
    return QCoreApplication::translate("FileKind", "它不是普通文件。");
}
