#include "services/encryption/crypto/StrictBase64.h"

#include <QtCore/QRandomGenerator>

#include <gtest/gtest.h>

using namespace quorell;

TEST(StrictBase64, StandardAlphabetWithPaddingAndNothingSkipped)
{
    const struct
    {
        const char16_t *text;
        std::optional<QByteArray> expected;
    } cases[] = {
        {u"", QByteArray()}, {u"Zg==", QByteArray("f")}, {u"Zm8=", QByteArray("fo")}, {u"Zm9v", QByteArray("foo")},
        {u"Zm9vYmFy", QByteArray("foobar")}, {u"+/+/", QByteArray("\xfb\xff\xbf", 3)},
        {u"Zg", std::nullopt},                             // padding missing
        {u"Zm9", std::nullopt}, {u"Zm9v\n", std::nullopt}, // a line break is not skipped
        {u"Zm 9v", std::nullopt}, {u"Zm9v====", std::nullopt}, {u"Z===", std::nullopt},
        {u"Zg=v", std::nullopt},                                    // padding inside
        {u"=Zg=", std::nullopt}, {u"-_-_", std::nullopt},           // the URL alphabet is another one
        {u"Zm9\u00e9", std::nullopt}, {u"Zm9\u0176", std::nullopt}, // its low byte is 'v'
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(strictBase64(text), c.expected) << text.toStdString();
    }
}

TEST(StrictBase64, DecodesWhatQtEncodesAndRefusesWhatQtRefuses)
{
    QRandomGenerator random(7);
    for (int size = 0; size < 64; ++size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random.bounded(256));
        const QString text = QString::fromLatin1(bytes.toBase64());
        EXPECT_EQ(strictBase64(text), bytes) << size;

        QString damaged = text + QStringLiteral("A");
        EXPECT_FALSE(strictBase64(damaged).has_value());
        if (!text.isEmpty()) {
            damaged = text;
            damaged[random.bounded(int(text.size()))] = QLatin1Char('*');
            EXPECT_FALSE(strictBase64(damaged).has_value());
        }
    }
}
