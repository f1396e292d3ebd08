#include "NumberContext.h"

#include "CharClass.h"

namespace mandarin {

namespace {

// Words after which a number of three or more digits is a code. A colon, a space, 是 or 为
// may come between (电话：8888 6666, 房间号是302).
const char16_t *const codeWordsBefore[] = {
    u"电话", u"手机", u"号码", u"热线", u"编号",   u"单号",   u"账号", u"帐号", u"卡号",
    u"尾号", u"邮编", u"工号", u"学号", u"房间",   u"房号",   u"分机", u"密码", u"验证码",
    u"车牌", u"航班", u"车次", u"代码", u"代号",   u"型号",   u"门牌", u"证号", u"QQ",
    u"qq",   u"微信", u"传真", u"座机", u"房间号", u"订单号",
};

bool isSkippedBeforeCode(char16_t c)
{
    return CharClass::isSpace(c) || c == u':' || c == 0xFF1A || c == u'是' || c == u'为';
}

} // namespace

bool NumberContext::isOrdinal(QStringView text, qsizetype start)
{
    if (start <= 0)
        return false;
    const char16_t c = text[start - 1].unicode();
    return c == u'第' || c == u'初';
}

bool NumberContext::isCode(QStringView text, qsizetype start, qsizetype end,
                           std::string_view digits)
{
    // 007, 0571: a leading zero is never part of a quantity. 13912345678: a mobile number.
    // Past 万亿 there is no way to say a quantity, so digits it is.
    if (digits.size() >= 2 && digits[0] == '0')
        return true;
    if (digits.size() == 11 && digits[0] == '1' && digits[1] >= '3')
        return true;
    if (digits.size() > 16)
        return true;
    if (digits.size() < 3)
        return false;
    // 302室, 502房间, 302路 (a bus), 1208号 (a door): three or more digits before these name
    // something rather than count it.
    if (end < text.size()) {
        const char16_t next = text[end].unicode();
        if (next == u'室' || next == u'房' || next == u'路' || next == u'号')
            return true;
    }
    return followsCodeWord(text, start);
}

bool NumberContext::followsCodeWord(QStringView text, qsizetype start)
{
    qsizetype i = start;
    for (int skipped = 0; i > 0 && skipped < 4 && isSkippedBeforeCode(text[i - 1].unicode());
         ++skipped)
        --i;
    const QStringView before = text.first(i);
    for (const char16_t *word : codeWordsBefore) {
        if (before.endsWith(QStringView(word)))
            return true;
    }
    return false;
}

bool NumberContext::isYear(QStringView text, qsizetype end, qsizetype length)
{
    return length == 4 && end < text.size() && text[end] == u'年'
        && !(end + 1 < text.size() && text[end + 1] == u'级');
}

bool NumberContext::isGeneration(QStringView text, qsizetype end, qsizetype length, bool endsInZero)
{
    return length == 2 && endsInZero && end < text.size() && text[end] == u'后';
}

} // namespace mandarin
