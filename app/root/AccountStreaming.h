#pragma once

namespace quorell {

class AccountSession;
class APIClient;
class BackendUser;
class ChatService;
class ChatStreamingManager;
class SendQueue;
class WorkspaceEventService;
struct RootObjects;

// The signed-in account's running turns: its streaming manager, its send
// queue and the notifications its turns raise, made in its session and
// shown in the root's slots.
struct AccountStreaming
{
    ChatStreamingManager &manager;
    SendQueue &sendQueue;
};

// What the turns take of their session: its client, its conversations, its
// voice notes' road and its person.
struct AccountStreamingInputs
{
    APIClient &api;
    ChatService &chat;
    WorkspaceEventService &workspaceEvents;
    const BackendUser &backendUser;
};

// Makes them in session. At the session's end the turns are ended first,
// while the send queue can still hand their queues back, then the queue
// goes, then the manager.
AccountStreaming makeAccountStreaming(AccountSession &session, AccountStreamingInputs inputs, RootObjects &root);

} // namespace quorell
