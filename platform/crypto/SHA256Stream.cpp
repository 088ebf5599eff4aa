/*
 * Wraps one OpenSSL digest context: the constructor starts it, add feeds it and finish closes it,
 * with a failure at any of these steps thrown as an exception. The static helpers run the whole
 * sequence on a local stream.
 */
#include "platform/crypto/SHA256Stream.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace quorell {

namespace {

// The crypto library fails here only when it is out of memory or broken.
void sha256StreamRequire(bool ok)
{
    if (!ok)
        throw std::runtime_error("SHA-256 is unavailable");
}

} // namespace

void SHA256Stream::ContextFree::operator()(evp_md_ctx_st *context) const
{
    EVP_MD_CTX_free(context);
}

SHA256Stream::SHA256Stream()
    : m_context(EVP_MD_CTX_new())
{
    // The null check comes first, so a failed allocation throws before the init call could use it.
    sha256StreamRequire(m_context && EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) == 1);
}

SHA256Stream::~SHA256Stream() = default;

void SHA256Stream::add(QByteArrayView bytes)
{
    sha256StreamRequire(EVP_DigestUpdate(m_context.get(), bytes.data(), std::size_t(bytes.size())) == 1);
}

QByteArray SHA256Stream::finish()
{
    // The buffer has room for OpenSSL's largest digest; SHA-256 fills 32 bytes and truncate drops
    // the rest.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    sha256StreamRequire(EVP_DigestFinal_ex(m_context.get(), reinterpret_cast<unsigned char *>(digest.data()), &length)
            == 1
        && length == 32);
    digest.truncate(qsizetype(length));
    return digest;
}

QString SHA256Stream::finishHex()
{
    return QString::fromLatin1(finish().toHex());
}

QByteArray SHA256Stream::digest(QByteArrayView bytes)
{
    SHA256Stream stream;
    stream.add(bytes);
    return stream.finish();
}

QString SHA256Stream::hexDigest(QByteArrayView bytes)
{
    return QString::fromLatin1(digest(bytes).toHex());
}

} // namespace quorell
