/*
 * Draws the people of the open business from the server's answer and starts the changes made to
 * them. A ServerAnswerView fetches and holds that answer; draw() turns it into cards, and roles()
 * reads the dialogs' roles from the same held answer. Each change is a coroutine that opens a
 * dialog, has the server asked, and reloads the view on success, so no card is altered in place. A
 * changed session only redraws what is held, while a changed business fetches again. The page can
 * be deleted while a coroutine waits, so each one holds a QPointer and tests it before touching
 * members.
 */
#include "features/settings/users_screen.h"

#include <algorithm>

#include <stdexcept>

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/session_input.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "data/account/session_notifier.h"
#include "data/session/active_business.h"
#include "features/settings/admin_widgets.h"
#include "features/settings/admin_json.h"
#include "features/settings/rights_grid_editor.h"
#include "features/settings/server_answer_view.h"
#include "features/settings/user_dialogs.h"
#include "l10n/areas/settings.h"
#include "ui/app_bar.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/floating_action_button.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/page_column.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"

namespace tamvio::features::settings {
namespace {

using ui::qtext;
using Json = nlohmann::ordered_json;

// The name, else the phone: how a person is shown and asked about.
std::string shownName(const Json& user) {
  const std::string name = textOf(user, "name");
  return name.empty() ? textOf(user, "phone") : name;
}

// Percent-encodes one query value, so that an "&" in a name becomes "%26" and a space "%20" and
// neither can end the value early. The result is pure ASCII, which is why fromLatin1 loses
// nothing.
QString encoded(const std::string& text) { return QString::fromLatin1(QUrl::toPercentEncoding(qtext(text))); }

}  // namespace

UsersScreen::UsersScreen(app::PageContext& context, AdminServer server, QWidget* parent)
    : QWidget(parent), context_(context), server_(std::move(server)) {
  setObjectName("users-screen");
  new ui::MessageBarHost(this);
  const l10n::SettingsTexts& texts = context_.texts();
  rolesButton_ = ui::makeButton(qtext(texts.rolesTitle()), "text", "users-roles");
  ui::setGlyphIcon(rolesButton_, "tune");
  // Hidden until an answer is held: the dialog behind it works on the roles in that answer.
  rolesButton_->hide();
  connect(rolesButton_, &QPushButton::clicked, this, [this] { app::detached(editRoles(), ui::reportUnhandled); });
  QVBoxLayout* column = ui::pageColumn(this, 640, ui::appBar(qtext(texts.users()), nullptr, rolesButton_));
  body_ = new ServerAnswerView(
      "users", context_.texts, true,
      [this]() -> QCoro::Task<Json> {
        // Asked for at each fetch, not captured once, so that a reload after a change of business
        // goes to the one now open.
        const auto business = context_.graph.activeBusiness();
        if (!business) throw std::runtime_error("No business is open.");
        auto asking = server_.usersOverview(business->id, business->deviceId);
        co_return co_await std::move(asking);
      },
      [this](QVBoxLayout* into, const Json& answer) { draw(into, answer); }, this);
  column->addWidget(body_);
  // Room under the last card, so that the floating button covers none of it.
  column->addSpacing(88);
  column->addStretch(1);
  // A child of the page but in no layout, so it stays in place over the column; settled() shows
  // and raises it.
  add_ = new ui::FloatingActionButton("+", qtext(texts.addUser()), this);
  add_->setObjectName("users-add");
  add_->hide();
  connect(add_, &QPushButton::clicked, this, [this] { app::detached(edit(std::nullopt), ui::reportUnhandled); });
  connect(body_, &ServerAnswerView::settled, this, [this] { settled(); });
  // The admin mark and "your own card" follow the signed-in person.
  listenings_.push_back(context_.graph.session().changed.listen([this] { body_->redraw(); }));
  // Another business has other people, so the held answer is of no use and a redraw would not do.
  // Both listeners capture this, which is why their handles are kept in a member.
  listenings_.push_back(context_.graph.businessChanged.listen([this] { body_->reload(); }));
  // Last, once settled and both listeners are connected, so that the first outcome already reaches
  // the buttons.
  body_->reload();
}

// Both buttons follow whether an answer is held, since what they open is filled from it. The add
// button overlaps the column's widgets, which are its siblings, so it is raised above them each
// time it shows.
void UsersScreen::settled() {
  const bool loaded = body_->answer().has_value();
  rolesButton_->setVisible(loaded);
  add_->setVisible(loaded);
  if (loaded) add_->raise();
}

bool UsersScreen::isAdmin() const {
  const auto rights = context_.graph.rights();
  return std::find(rights.begin(), rights.end(), "admin") != rights.end();
}

// The session's value, the session in it and its active user can each be missing. The empty text
// then returned is one that card() takes as matching nobody.
std::string UsersScreen::myId() const {
  const auto& session = context_.graph.session().state().value();
  return session && *session && (*session)->activeUser ? (*session)->activeUser->id : std::string();
}

// Converted afresh from the held answer at each call, in the server's order. No answer, or a
// "roles" that is missing or no array, gives an empty list and no error.
std::vector<RoleDefinition> UsersScreen::roles() const {
  std::vector<RoleDefinition> roles;
  if (!body_->answer()) return roles;
  const Json& answer = *body_->answer();
  if (const auto found = answer.find("roles"); found != answer.end() && found->is_array()) {
    for (const Json& role : *found) roles.push_back(RoleDefinition::fromJson(role));
  }
  return roles;
}

// Unlike roles(), this reads the application's own live view and not the server's answer. Inactive
// firms are left out, and a view without a value yet gives an empty list.
std::vector<FirmChoice> UsersScreen::firms() const {
  std::vector<FirmChoice> firms;
  try {
    const auto& listed = context_.graph.views().allFirms()->value().value();
    if (listed) {
      for (const auto& firm : *listed)
        if (firm.isActive) firms.emplace_back(firm.id, firm.name);
    }
  } catch (const app::NoBusinessOpen&) {
    // No books open: the person's firms are not offered.
  }
  return firms;
}

void UsersScreen::draw(QVBoxLayout* column, const Json& answer) {
  const l10n::SettingsTexts& texts = context_.texts();
  auto* hint = ui::plainLabel(texts.usersHint(), {.style = "bodyMedium", .wraps = true});
  hint->setObjectName("users-hint");
  column->addWidget(hint);
  // Worked out once for the whole drawing and handed to each card; a later change of session shows
  // only through the redraw it triggers.
  const bool admin = isAdmin();
  if (admin) {
    QPushButton* activity = ui::makeButton(qtext(texts.seeUserActivity()), "text", "users-activity");
    ui::setGlyphIcon(activity, "history");
    connect(activity, &QPushButton::clicked, this, [this] { openActivity(std::nullopt); });
    column->addWidget(activity, 0, Qt::AlignRight);
  }
  const std::string me = myId();
  if (const auto users = answer.find("users"); users != answer.end() && users->is_array()) {
    for (const Json& user : *users) {
      // is_object() comes first because value() throws on anything else. Only a real true hides a
      // person: a missing "removed" reads as null, and a text or number fails is_boolean() before
      // get<bool>() could throw on it, so "removed": 1 still gets a card.
      if (!user.is_object() || (user.value("removed", Json()).is_boolean() && user["removed"].get<bool>())) continue;
      column->addWidget(card(user, admin, me));
    }
  }
}

// The role and the viewer decide what a card offers. An owner's card can only be renamed, and only
// by that owner; another owner's card does nothing when tapped. Everyone else's card opens the
// edit dialog on a tap and has a remove button. The activity button comes on top of this when the
// viewer is an admin.
QWidget* UsersScreen::card(const Json& user, bool admin, const std::string& me) {
  const l10n::SettingsTexts& texts = context_.texts();
  const std::string id = textOf(user, "id");
  const std::string role = textOf(user, "role");
  const std::string name = textOf(user, "name");
  const bool owner = role == "owner";
  // The test for an empty id keeps a viewer without one from matching an entry whose id is empty
  // too.
  const bool mine = owner && !me.empty() && id == me;
  std::function<void()> tap;
  if (mine) {
    tap = [this, id, name] { app::detached(renameMe(id, name), ui::reportUnhandled); };
  } else if (!owner) {
    // The entry is captured by value, as the reference to it is only good while the answer is
    // being drawn.
    tap = [this, user] { app::detached(edit(user), ui::reportUnhandled); };
  }
  const QString prefix = qtext("user-" + id);
  // An empty tap function tests false, so a card without an action is a plain one.
  ui::Card* card = tap ? new ui::TapCard(tap) : new ui::Card;
  card->setObjectName(prefix);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  auto* avatar = ui::iconLabel(owner ? "star" : "person_outline", 28, "primary", card);
  avatar->setObjectName(prefix + "-avatar");
  avatar->setProperty("glyphName", owner ? "star" : "person_outline");
  row->addWidget(avatar, 0, Qt::AlignVCenter);
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  auto* title = ui::plainLabel(shownName(user), {.style = "titleMedium", .wraps = true});
  title->setObjectName(prefix + "-title");
  words->addWidget(title);
  auto* line =
      ui::plainLabel(textOf(user, "phone") + " · " + roleLabel(texts, role), {.style = "bodyMedium", .wraps = true});
  line->setObjectName(prefix + "-line");
  words->addWidget(line);
  row->addLayout(words, 1);
  // Capturing by reference works because this is called only while card() runs. The run functions
  // live on in the connection, so they must capture by value.
  const auto iconAction = [&](const char* glyph, const char* suffix, const std::string& tip, std::function<void()> run) {
    QPushButton* button = ui::iconButton(glyph, nullptr);
    button->setObjectName(prefix + suffix);
    button->setToolTip(qtext(tip));
    button->setAccessibleName(button->toolTip());
    connect(button, &QPushButton::clicked, this, std::move(run));
    row->addWidget(button, 0, Qt::AlignVCenter);
  };
  if (admin) {
    const std::pair<std::string, std::string> person{id, shownName(user)};
    iconAction("history", "-activity", texts.seeUserActivity(), [this, person] { openActivity(person); });
  }
  if (!owner) {
    const std::string asked = shownName(user);
    iconAction("person_remove", "-remove", texts.removeUser(),
               [this, id, asked] { app::detached(remove(id, asked), ui::reportUnhandled); });
  }
  if (mine) {
    iconAction("edit", "-rename", texts.yourName(),
               [this, id, name] { app::detached(renameMe(id, name), ui::reportUnhandled); });
  }
  card->content()->addLayout(row);
  return card;
}

// Without a person the path stays bare; with one, id "u1" and name "A B" give
// "/reports/activity?user=u1&name=A%20B".
void UsersScreen::openActivity(const std::optional<std::pair<std::string, std::string>>& person) {
  std::string path = "/reports/activity";
  if (person) {
    path += "?user=" + encoded(person->first).toStdString() + "&name=" + encoded(person->second).toStdString();
  }
  context_.router().push(path);
}

// Both texts are taken by value, so that they live in the coroutine across its waits.
QCoro::Task<void> UsersScreen::renameMe(std::string userId, std::string name) {
  QPointer<UsersScreen> self(this);
  auto asking = askYourName(this, context_.texts(), name);
  const std::optional<std::string> chosen = co_await std::move(asking);
  // The page is tested first, as it may have gone while the dialog was open. A cancelled dialog or
  // an unchanged name ends here without a request.
  if (!self || !chosen || *chosen == name) co_return;
  const auto business = context_.graph.activeBusiness();
  if (!business) co_return;
  // The page may be gone by the time the server answers, and its members
  // with it; the rights refresh after the rename still has to run.
  data::account::SessionNotifier& account = context_.account;
  try {
    auto renaming = server_.renameMe(business->id, business->deviceId, userId, *chosen);
    co_await std::move(renaming);
    // The greeting and the rights on this computer follow the server.
    co_await account.refreshRights();
  } catch (...) {
    // A failure of the rename or of the rights refresh ends here, without a reload; it can be
    // shown only while the page exists.
    if (self) ui::showError(this, context_.texts(), std::current_exception());
    co_return;
  }
  if (self) body_->reload();
}

// The id decides who is removed; the shown name serves only the question. Nothing is sent unless
// the answer is yes and a business is still open.
QCoro::Task<void> UsersScreen::remove(std::string userId, std::string shownName) {
  QPointer<UsersScreen> self(this);
  const l10n::SettingsTexts& texts = context_.texts();
  auto asking =
      ui::ask(this, removal("remove-user-dialog", texts.removeUser(), texts.removeUserConfirm(shownName), texts));
  const bool yes = co_await std::move(asking);
  if (!self || !yes) co_return;
  const auto business = context_.graph.activeBusiness();
  if (!business) co_return;
  try {
    auto removing = server_.removeUser(business->id, business->deviceId, userId);
    co_await std::move(removing);
  } catch (...) {
    if (self) ui::showError(this, context_.texts(), std::current_exception());
    co_return;
  }
  if (self) body_->reload();
}

// No user means adding. The draft, roles and firms are taken before the dialog opens, so it works
// on what was known then, even if the page reloads behind it.
QCoro::Task<void> UsersScreen::edit(std::optional<Json> user) {
  QPointer<UsersScreen> self(this);
  const auto business = context_.graph.activeBusiness();
  if (!business) co_return;
  UserDraft draft = user ? UserDraft::editing(*user) : UserDraft::adding();
  auto asking = editPerson(this, context_, server_, *business, std::move(draft), roles(), firms());
  const bool saved = co_await std::move(asking);
  if (self && saved) body_->reload();
}

QCoro::Task<void> UsersScreen::editRoles() {
  QPointer<UsersScreen> self(this);
  const auto business = context_.graph.activeBusiness();
  if (!business) co_return;
  // The dialog gets the server and the business and reports back only whether it saved; a
  // cancelled one causes no new fetch.
  auto asking = editRoleTicks(this, context_, server_, *business, roles());
  const bool saved = co_await std::move(asking);
  if (self && saved) body_->reload();
}

}  // namespace tamvio::features::settings
