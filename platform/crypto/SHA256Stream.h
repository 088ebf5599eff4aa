#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <memory>

struct evp_md_ctx_st;

namespace quorell {

// SHA-256 over bytes given in pieces, through the system's crypto library
// (which uses the processor's SHA instructions where it has them). Not
// copyable; one stream per thread at a time.
class SHA256Stream
{
public:
    SHA256Stream();
    ~SHA256Stream();
    SHA256Stream(const SHA256Stream &) = delete;
    SHA256Stream &operator=(const SHA256Stream &) = delete;

    void add(QByteArrayView bytes);
    // The 32-byte digest of everything added; the stream is spent.
    QByteArray finish();
    // The same as 64 lower-case hex digits.
    QString finishHex();

    // The digest of bytes alone, as 32 bytes and as 64 lower-case hex digits.
    static QByteArray digest(QByteArrayView bytes);
    static QString hexDigest(QByteArrayView bytes);

private:
    struct ContextFree
    {
        void operator()(evp_md_ctx_st *context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextFree> m_context;
};

} // namespace quorell
