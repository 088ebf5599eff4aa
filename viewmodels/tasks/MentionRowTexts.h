#pragma once

#include <QtCore/QString>

#include <optional>

class QDateTime;
class QUrl;

namespace quorell {

struct SlackMention;
struct TaskItem;
struct TaskMention;

// The words of the mention rows and the review rows of the tasks page. now
// dates the "3 hours ago" of a caption.
namespace mentiontexts {

// "@Mira in #launch", "Someone" for a sender without a name.
QString slackWho(const SlackMention &mention);
// [wyrle name, who, time], the empty parts left out, joined with " · ".
QString slackCaption(const SlackMention &mention, const std::optional<QString> &wyrleName, const QDateTime &now);
QString slackAccessibleLabel(const SlackMention &mention);

// [wyrle name, "<author> on <reference>"], the empty parts left out.
QString taskMentionOrigin(const TaskMention &mention, const std::optional<QString> &wyrleName);
QString taskMentionCaption(const TaskMention &mention, const std::optional<QString> &wyrleName, const QDateTime &now);
// Only GitHub items show their title line.
bool showsTitle(const TaskMention &mention);
QString taskMentionAccessibleLabel(const TaskMention &mention, const std::optional<QString> &wyrleName);
QString openInApp(const TaskMention &mention);
// Only an https address with a host becomes a link: the system opens nothing
// else from a mention.
bool opensAsLink(const QUrl &url);
// "Mentions in GitHub", "Comments in <App>" for every other app key.
QString appGroupTitle(const QString &app);
// "Check <App> again".
QString checkAppAgain(const QString &app);

// The title, "Untitled task" without one.
QString reviewTitle(const TaskItem &task);
QString reviewCaption(const std::optional<QString> &wyrleName, const QString &source);
QString reviewAccessibleLabel(const TaskItem &task);

} // namespace mentiontexts

} // namespace quorell
