/*
 * Measures throughput of sealing and opening one payload at three depths: bare EVP calls, the
 * aesgcm functions, and the service's string calls. Keys, inputs and accounts are made before the
 * timed loop, so an iteration holds just the one operation. The bare functions use the same box
 * layout as aesgcm, nonce then ciphertext then tag, which lets the bare open read a box that
 * aesgcm sealed. The string calls are coroutines, which runTask drives to their result, and they
 * find their key in a store in memory.
 */
#include "bench/RunTask.h"
#include "base/time/Clock.h"
#include "platform/secrets/SecretStore.h"
#include "services/encryption/EncryptionService.h"
#include "services/encryption/crypto/AESGCM.h"
#include "services/encryption/crypto/SecureRandom.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>

// AES-256-GCM over 1 MiB: the service's boxes (aesgcm, which the service
// seals and opens with; and the service's own text entries, which add UTF-8,
// base64 and the key store) against bare EVP calls on the same bytes, each
// with a fresh context per box as any caller needs.
namespace {

using namespace quorell;

// Lets unique_ptr free the context on every way out, also when a step in the chained EVP calls
// fails.
struct EvpContextFree
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using EvpContext = std::unique_ptr<EVP_CIPHER_CTX, EvpContextFree>;

// OpenSSL takes unsigned bytes where Qt holds char. Nothing is copied, so the pointer is good only
// while the viewed bytes live.
const unsigned char *unsignedBytes(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.data());
}

// The bare seal into a caller's buffer of nonce, ciphertext and tag.
bool evpSeal(const SymmetricKey &key, QByteArrayView plaintext, unsigned char *box)
{
    // The caller's buffer must hold nonceSize + plaintext.size() + tagSize bytes, as nothing here
    // checks its length.
    const EvpContext context(EVP_CIPHER_CTX_new());
    unsigned char *const ciphertext = box + aesgcm::nonceSize;
    int written = 0;
    int finalWritten = 0;
    // The chain stops at the first failure, starting with a null context. The nonce is drawn anew
    // for each box, since GCM must not repeat one under the same key. No nonce length is set, so
    // EVP reads its GCM default of 12 bytes and nonceSize has to agree. GCM ciphertext is as long
    // as its plaintext, which puts the tag at ciphertext + plaintext.size(); it can be fetched
    // only after the final call.
    return context && RAND_bytes(box, int(aesgcm::nonceSize)) == 1
        && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), box) == 1
        && EVP_EncryptUpdate(context.get(), ciphertext, &written, unsignedBytes(plaintext), int(plaintext.size())) == 1
        && EVP_EncryptFinal_ex(context.get(), ciphertext + written, &finalWritten) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(aesgcm::tagSize), ciphertext + plaintext.size())
        == 1;
}

// The bare open of a box into a caller's buffer; false when the tag fails.
bool evpOpen(const SymmetricKey &key, QByteArrayView box, unsigned char *plaintext)
{
    const EvpContext context(EVP_CIPHER_CTX_new());
    // What lies between nonce and tag. The box must be at least as long as those two together, or
    // this turns negative.
    const int length = int(box.size() - aesgcm::nonceSize - aesgcm::tagSize);
    // The tag is copied out because the control call takes a pointer to mutable data and the box
    // is a read-only view.
    std::array<unsigned char, aesgcm::tagSize> tag{};
    std::copy_n(unsignedBytes(box) + aesgcm::nonceSize + length, tag.size(), tag.begin());
    int written = 0;
    int finalWritten = 0;
    // The tag has to be set before the final call, which is where it is compared. Until that call
    // succeeds, the bytes already written to the plaintext buffer are unverified.
    return context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), unsignedBytes(box)) == 1
        && EVP_DecryptUpdate(context.get(), plaintext, &written, unsignedBytes(box) + aesgcm::nonceSize, length) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(tag.size()), tag.data()) == 1
        && EVP_DecryptFinal_ex(context.get(), plaintext + written, &finalWritten) == 1;
}

// A secret store in memory that answers at once.
class MemorySecretStore final : public SecretStore
{
public:
    QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) override
    {
        // An absent entry gives nullopt, which stays distinct from a stored but empty secret.
        const auto found = m_secrets.constFind({service, account});
        co_return found == m_secrets.cend() ? std::nullopt : std::optional<QByteArray>(*found);
    }
    QCoro::Task<void> write(QString service, QString account, QByteArray secret) override
    {
        // Writing to an existing service and account replaces the secret.
        m_secrets.insert({service, account}, secret);
        co_return;
    }
    QCoro::Task<void> remove(QString service, QString account) override
    {
        m_secrets.remove({service, account});
        co_return;
    }

private:
    // Keyed by service and account together, so one account name can hold separate secrets under
    // two services.
    QHash<std::pair<QString, QString>, QByteArray> m_secrets;
};

// A signed-in user whose key sits in the store.
struct SealingAccount
{
    // The body runs after all members are built, so it can ask the service for the account name
    // and store the key there before the first seal or open.
    SealingAccount()
    {
        bench::runTask(secrets.write(EncryptionService::synchronizableService, service.keychainAccount(uid),
            SymmetricKey::generate().rawBytes()));
    }

    // Member order matters: the service is given the store and the clock, so they come before it
    // and are destroyed after it.
    const QString uid = QStringLiteral("uid-bench");
    MemorySecretStore secrets;
    SystemClock clock;
    // The user id provider captures this, so the object must stay at one address while the service
    // is in use.
    EncryptionService service{{.secrets = secrets,
        .clock = clock,
        .currentFirebaseUserIdProvider = [this] { return std::optional<QString>(uid); },
        .keyItemScopeProvider = [] { return std::optional<QString>(QStringLiteral("bench")); },
        .decryptionKeyLookupOverride = {}}};
};

QByteArray plaintextOf(const benchmark::State &state)
{
    return secureRandomBytes(state.range(0));
}

// ASCII, so that the text's UTF-8 is as long as the bytes the others seal.
QString textOf(const benchmark::State &state)
{
    QString text(state.range(0), Qt::Uninitialized);
    // Writes every character of the uninitialized text, cycling through the alphabet: index 25
    // gives z and index 26 gives a again.
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QLatin1Char(char('a' + i % 26));
    return text;
}

// Called after the loop, when the iteration count is final. 100 iterations over 1 MiB report
// 104857600 bytes.
void reportBytes(benchmark::State &state)
{
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Seal_floor(benchmark::State &state)
{
    const SymmetricKey key = SymmetricKey::generate();
    const QByteArray plaintext = plaintextOf(state);
    // One buffer serves all iterations, so the floor leaves out the cost of allocating a box.
    QByteArray box(aesgcm::nonceSize + plaintext.size() + aesgcm::tagSize, Qt::Uninitialized);
    for (auto _ : state) {
        if (!evpSeal(key, plaintext, reinterpret_cast<unsigned char *>(box.data())))
            return state.SkipWithError("EVP seal failed");
        benchmark::DoNotOptimize(box.data());
    }
    reportBytes(state);
}

void Seal_service(benchmark::State &state)
{
    const SymmetricKey key = SymmetricKey::generate();
    const QByteArray plaintext = plaintextOf(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(aesgcm::seal(key, plaintext));
    reportBytes(state);
}

void Seal_text(benchmark::State &state)
{
    SealingAccount account;
    const QString text = textOf(state);
    // Each iteration runs the coroutine to its end, so the time includes driving it as well as the
    // encryption.
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::runTask(account.service.encryptString(text)));
    reportBytes(state);
}

void Open_floor(benchmark::State &state)
{
    const SymmetricKey key = SymmetricKey::generate();
    // Sealed by aesgcm and opened by the bare calls: if the two layouts differed, the tag check
    // would fail and the benchmark would be skipped.
    const QByteArray box = aesgcm::seal(key, plaintextOf(state));
    QByteArray plaintext(state.range(0), Qt::Uninitialized);
    for (auto _ : state) {
        if (!evpOpen(key, box, reinterpret_cast<unsigned char *>(plaintext.data())))
            return state.SkipWithError("EVP open failed");
        benchmark::DoNotOptimize(plaintext.data());
    }
    reportBytes(state);
}

void Open_service(benchmark::State &state)
{
    const SymmetricKey key = SymmetricKey::generate();
    const QByteArray box = aesgcm::seal(key, plaintextOf(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(aesgcm::open(key, box));
    reportBytes(state);
}

void Open_text(benchmark::State &state)
{
    SealingAccount account;
    // Sealed once through the same account that opens it, so both directions use the key stored
    // for that user.
    const QString sealed = bench::runTask(account.service.encryptString(textOf(state)));
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::runTask(account.service.decryptString(sealed, {})));
    reportBytes(state);
}

constexpr int kOneMiB = 1 << 20;

} // namespace

// The library appends the argument to the name, so this one is reported as Seal/floor/1048576.
BENCHMARK(Seal_floor)->Name("Seal/floor")->Arg(kOneMiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(Seal_service)->Name("Seal/service")->Arg(kOneMiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(Seal_text)->Name("Seal/text")->Arg(kOneMiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(Open_floor)->Name("Open/floor")->Arg(kOneMiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(Open_service)->Name("Open/service")->Arg(kOneMiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(Open_text)->Name("Open/text")->Arg(kOneMiB)->Unit(benchmark::kMicrosecond);
