#include "models/tasks/StringArrayTransformer.h"

#include "models/tasks/BinaryPropertyList.h"

#include <QtCore/QHash>

namespace quorell {

namespace {

constexpr qint64 keyedArchiveVersion = 100000;

// What the keyed archiver writes for the two allowed classes: their own
// names and their mutable subclasses.
bool isArchivedArrayClass(const QString &name)
{
    return name == QLatin1StringView("NSArray") || name == QLatin1StringView("NSMutableArray");
}

bool isArchivedStringClass(const QString &name)
{
    return name == QLatin1StringView("NSString") || name == QLatin1StringView("NSMutableString");
}

// The members of an archive's "$objects", each looked at once however often
// it is referred to.
class ArchiveObjects
{
public:
    ArchiveObjects(const bplist::Reader &reader, QList<bplist::Ref> objects)
        : m_reader(reader)
        , m_objects(std::move(objects))
    {
    }

    // Member 0 is the archive's nil, which no list may hold.
    std::optional<bplist::Object> member(quint64 uid) const
    {
        if (uid == 0 || uid >= quint64(m_objects.size()))
            return std::nullopt;
        return m_reader.object(m_objects[qsizetype(uid)]);
    }

    std::optional<QString> className(const bplist::Object &object)
    {
        const auto classUid = m_reader.value(object, u"$class");
        if (!classUid || classUid->kind != bplist::Object::Kind::uid)
            return std::nullopt;
        if (const auto known = m_classNames.constFind(classUid->uid); known != m_classNames.cend())
            return *known;
        const auto description = member(classUid->uid);
        const auto name = description ? m_reader.value(*description, u"$classname") : std::nullopt;
        const auto result =
            name && name->kind == bplist::Object::Kind::string ? std::optional(name->text) : std::nullopt;
        m_classNames.insert(classUid->uid, result);
        return result;
    }

    // A member that is a string, written plainly or as a string object.
    std::optional<QString> string(quint64 uid)
    {
        if (const auto known = m_strings.constFind(uid); known != m_strings.cend())
            return *known;
        std::optional<QString> result;
        if (const auto object = member(uid)) {
            if (object->kind == bplist::Object::Kind::string) {
                result = object->text;
            } else if (const auto name = className(*object); name && isArchivedStringClass(*name)) {
                const auto text = m_reader.value(*object, u"NS.string");
                if (text && text->kind == bplist::Object::Kind::string)
                    result = text->text;
            }
        }
        m_strings.insert(uid, result);
        return result;
    }

private:
    const bplist::Reader &m_reader;
    const QList<bplist::Ref> m_objects;
    QHash<quint64, std::optional<QString>> m_classNames;
    QHash<quint64, std::optional<QString>> m_strings;
};

bool hasKind(const std::optional<bplist::Object> &object, bplist::Object::Kind kind)
{
    return object && object->kind == kind;
}

} // namespace

const QString &StringArrayTransformer::name()
{
    static const QString transformerName = QStringLiteral("StringArrayTransformer");
    return transformerName;
}

QStringList StringArrayTransformer::allowedTopLevelClasses()
{
    return {QStringLiteral("NSArray"), QStringLiteral("NSString")};
}

QByteArray StringArrayTransformer::archive(const QStringList &strings)
{
    // "$objects" holds nil, the array, each distinct string once, then the
    // array's class; the array refers to its strings by their place there.
    QStringList distinct;
    QHash<QString, quint32> placeOf;
    for (const QString &text : strings) {
        if (!placeOf.contains(text)) {
            placeOf.insert(text, quint32(2 + distinct.size()));
            distinct.append(text);
        }
    }

    bplist::Writer w;
    QList<bplist::Ref> members;
    for (const QString &text : strings)
        members.append(w.uid(placeOf.value(text)));
    const quint32 classPlace = quint32(2 + distinct.size());
    QList<bplist::Ref> objects{w.string(QStringLiteral("$null")),
        w.dictionary({{w.string(QStringLiteral("NS.objects")), w.array(members)},
            {w.string(QStringLiteral("$class")), w.uid(classPlace)}})};
    for (const QString &text : std::as_const(distinct))
        objects.append(w.string(text));
    objects.append(w.dictionary({{w.string(QStringLiteral("$classname")), w.string(QStringLiteral("NSArray"))},
        {w.string(QStringLiteral("$classes")),
            w.array({w.string(QStringLiteral("NSArray")), w.string(QStringLiteral("NSObject"))})}}));

    const bplist::Ref top = w.dictionary({{w.string(QStringLiteral("$version")), w.integer(keyedArchiveVersion)},
        {w.string(QStringLiteral("$archiver")), w.string(QStringLiteral("NSKeyedArchiver"))},
        {w.string(QStringLiteral("$top")), w.dictionary({{w.string(QStringLiteral("root")), w.uid(1)}})},
        {w.string(QStringLiteral("$objects")), w.array(objects)}});
    return w.finish(top);
}

std::optional<QStringList> StringArrayTransformer::unarchive(const QByteArray &archive)
{
    using Kind = bplist::Object::Kind;
    const auto reader = bplist::Reader::open(archive);
    if (!reader)
        return std::nullopt;
    const auto top = reader->object(reader->top());
    if (!hasKind(top, Kind::dictionary))
        return std::nullopt;
    const auto archiver = reader->value(*top, u"$archiver");
    const auto version = reader->value(*top, u"$version");
    const auto topObjects = reader->value(*top, u"$top");
    const auto objects = reader->value(*top, u"$objects");
    if (!hasKind(archiver, Kind::string) || archiver->text != QLatin1StringView("NSKeyedArchiver")
        || !hasKind(version, Kind::integer) || version->integer != keyedArchiveVersion
        || !hasKind(topObjects, Kind::dictionary) || !hasKind(objects, Kind::array))
        return std::nullopt;
    const auto rootUid = reader->value(*topObjects, u"root");
    if (!hasKind(rootUid, Kind::uid))
        return std::nullopt;

    ArchiveObjects members(*reader, objects->refs);
    const auto root = members.member(rootUid->uid);
    if (!hasKind(root, Kind::dictionary))
        return std::nullopt;
    const auto rootClass = members.className(*root);
    const auto items = reader->value(*root, u"NS.objects");
    if (!rootClass || !isArchivedArrayClass(*rootClass) || !hasKind(items, Kind::array))
        return std::nullopt;

    QStringList strings;
    strings.reserve(items->refs.size());
    for (const bplist::Ref ref : items->refs) {
        const auto uid = reader->object(ref);
        const auto text = hasKind(uid, Kind::uid) ? members.string(uid->uid) : std::nullopt;
        if (!text)
            return std::nullopt;
        strings.append(*text);
    }
    return strings;
}

} // namespace quorell
