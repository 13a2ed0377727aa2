#include "server/store/SchemaMigrations.hpp"

#include <spdlog/spdlog.h>

#include <array>
#include <string_view>

namespace server {

namespace {

constexpr std::string_view kAccountsAndLedger = R"sql(
CREATE TABLE users (
    id INTEGER PRIMARY KEY,
    username TEXT NOT NULL UNIQUE COLLATE NOCASE,
    password_hash TEXT NOT NULL,
    fullname TEXT NOT NULL,
    dob TEXT NOT NULL,
    mobile TEXT NOT NULL,
    email TEXT NOT NULL UNIQUE COLLATE NOCASE,
    my_referral_code TEXT NOT NULL UNIQUE,
    reference_code TEXT NOT NULL,
    coins INTEGER NOT NULL DEFAULT 0,
    online_amount INTEGER NOT NULL DEFAULT 0,
    offline_amount INTEGER NOT NULL DEFAULT 0,
    paytm TEXT NOT NULL DEFAULT '',
    upi TEXT NOT NULL DEFAULT '',
    bank_name TEXT NOT NULL DEFAULT '',
    ifsc_code TEXT NOT NULL DEFAULT '',
    account TEXT NOT NULL DEFAULT '',
    deposite_amount INTEGER NOT NULL DEFAULT 0,
    withdraw_amount INTEGER NOT NULL DEFAULT 0,
    aadhar_first TEXT NOT NULL DEFAULT '0',
    aadhar_second TEXT NOT NULL DEFAULT '0',
    pan_pic TEXT NOT NULL DEFAULT '0',
    profile_pic TEXT NOT NULL DEFAULT '0',
    created INTEGER NOT NULL
);
CREATE TABLE sessions (
    token_hash TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    created INTEGER NOT NULL
);
CREATE TABLE login_attempts (
    id INTEGER PRIMARY KEY,
    username TEXT NOT NULL COLLATE NOCASE,
    address TEXT NOT NULL,
    at INTEGER NOT NULL
);
CREATE INDEX login_attempts_by_user ON login_attempts(username, at);
CREATE INDEX login_attempts_by_address ON login_attempts(address, at);
CREATE TABLE reset_codes (
    user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
    code_hash TEXT NOT NULL,
    expires INTEGER NOT NULL,
    tries INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE tables (
    table_id INTEGER PRIMARY KEY,
    betting_type INTEGER NOT NULL CHECK (betting_type IN (2, 4)),
    betting_value INTEGER NOT NULL CHECK (betting_value > 0),
    winning_amount INTEGER NOT NULL CHECK (winning_amount > 0)
);
CREATE TABLE ledger (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    wallet TEXT NOT NULL DEFAULT 'coins' CHECK (wallet IN ('coins', 'online_amount', 'offline_amount')),
    delta INTEGER NOT NULL,
    kind TEXT NOT NULL,
    table_id TEXT,
    settles INTEGER REFERENCES ledger(id),
    reason TEXT NOT NULL DEFAULT '',
    created INTEGER NOT NULL
);
CREATE INDEX ledger_by_user ON ledger(user_id, kind);
-- A fee is settled by at most one winning.
CREATE UNIQUE INDEX ledger_settles_once ON ledger(settles) WHERE settles IS NOT NULL;
CREATE VIEW unsettled_fees AS
    SELECT f.id, f.user_id, f.table_id, -f.delta AS amount, f.created FROM ledger f
    WHERE f.kind = 'fee' AND NOT EXISTS (SELECT 1 FROM ledger w WHERE w.settles = f.id);
CREATE TABLE notifications (
    id INTEGER PRIMARY KEY,
    title TEXT NOT NULL,
    message TEXT NOT NULL,
    created INTEGER NOT NULL
);
CREATE TABLE settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
)sql";

// Stakes in minor units; a winning is the pot less the ten per cent service charge.
constexpr std::string_view kStartingPlans = R"sql(
INSERT INTO tables (betting_type, betting_value, winning_amount) VALUES
    (2, 1000, 1800), (2, 2500, 4500), (2, 5000, 9000), (2, 10000, 18000), (2, 25000, 45000), (2, 50000, 90000),
    (4, 1000, 3600), (4, 2500, 9000), (4, 5000, 18000), (4, 10000, 36000), (4, 25000, 90000);
INSERT INTO settings (key, value) VALUES ('difficulty', 'Easy'), ('botswinning', 'Off'), ('version', '0.1');
)sql";

// Each sign-up's client address, kept for an hour to limit how many accounts one address makes.
constexpr std::string_view kSignupsByAddress = R"sql(
CREATE TABLE signups (
    id INTEGER PRIMARY KEY,
    address TEXT NOT NULL,
    at INTEGER NOT NULL
);
CREATE INDEX signups_by_address ON signups(address, at);
)sql";

// A fee keeps the terms of its table as they were when it was paid: raising, lowering or
// removing the table later changes nothing for the matches already paid for. Fees from
// before take the table as it stands now, the best that is known of them.
constexpr std::string_view kFeeTerms = R"sql(
ALTER TABLE ledger ADD COLUMN plan_players INTEGER;
ALTER TABLE ledger ADD COLUMN plan_winning INTEGER;
UPDATE ledger SET
    plan_players = (SELECT t.betting_type FROM tables t WHERE CAST(t.table_id AS TEXT) = ledger.table_id),
    plan_winning = (SELECT t.winning_amount FROM tables t WHERE CAST(t.table_id AS TEXT) = ledger.table_id)
    WHERE kind = 'fee';
DROP VIEW unsettled_fees;
CREATE VIEW unsettled_fees AS
    SELECT f.id, f.user_id, f.table_id, -f.delta AS amount, f.plan_players, f.plan_winning, f.created FROM ledger f
    WHERE f.kind = 'fee' AND NOT EXISTS (SELECT 1 FROM ledger w WHERE w.settles = f.id);
)sql";

// Where each account last logged in from: a known address is not slowed by failures that
// other addresses heap on the account.
constexpr std::string_view kLoginAddresses = R"sql(
CREATE TABLE login_addresses (
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    address TEXT NOT NULL,
    at INTEGER NOT NULL,
    PRIMARY KEY (user_id, address)
);
CREATE INDEX login_attempts_by_pair ON login_attempts(username, address, at);
CREATE INDEX sessions_by_created ON sessions(created);
)sql";

// The game-backend service's players: a device's custom id (kept only as its digest, since it
// is the device's credential), sessions, user data, friends and statistics.
constexpr std::string_view kGameBackendPlayers = R"sql(
CREATE TABLE game_players (
    id TEXT PRIMARY KEY,
    title_id TEXT NOT NULL,
    custom_id_hash TEXT NOT NULL,
    created INTEGER NOT NULL,
    UNIQUE (title_id, custom_id_hash)
);
CREATE TABLE game_sessions (
    ticket_hash TEXT PRIMARY KEY,
    player_id TEXT NOT NULL REFERENCES game_players(id) ON DELETE CASCADE,
    created INTEGER NOT NULL
);
CREATE TABLE player_data (
    player_id TEXT NOT NULL REFERENCES game_players(id) ON DELETE CASCADE,
    key TEXT NOT NULL,
    value TEXT NOT NULL,
    public INTEGER NOT NULL CHECK (public IN (0, 1)),
    PRIMARY KEY (player_id, key)
);
CREATE TABLE player_friends (
    player_id TEXT NOT NULL REFERENCES game_players(id) ON DELETE CASCADE,
    friend_id TEXT NOT NULL REFERENCES game_players(id) ON DELETE CASCADE,
    created INTEGER NOT NULL,
    PRIMARY KEY (player_id, friend_id)
);
CREATE TABLE player_statistics (
    player_id TEXT NOT NULL REFERENCES game_players(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    value INTEGER NOT NULL,
    PRIMARY KEY (player_id, name)
);
)sql";

// Who asked for each notification, so one player's rate can be limited.
constexpr std::string_view kNotificationSenders = R"sql(
ALTER TABLE notifications ADD COLUMN user_id INTEGER;
CREATE INDEX notifications_by_user ON notifications(user_id, created);
CREATE INDEX notifications_by_created ON notifications(created);
)sql";

// The results the room service saw: one row per seat of each decided match.
constexpr std::string_view kMatchResults = R"sql(
CREATE TABLE match_results (
    match_id TEXT NOT NULL,
    room TEXT NOT NULL,
    seat INTEGER NOT NULL,
    player_id TEXT NOT NULL,
    placing INTEGER NOT NULL,
    draw INTEGER NOT NULL CHECK (draw IN (0, 1)),
    created INTEGER NOT NULL,
    PRIMARY KEY (match_id, seat)
);
CREATE INDEX match_results_by_player ON match_results(player_id, placing);
)sql";

// A game-backend player and the backend account he plays for, linked by the player himself
// (he shows both sessions); and each recorded win, paid once.
constexpr std::string_view kWinClaims = R"sql(
CREATE TABLE player_accounts (
    player_id TEXT PRIMARY KEY REFERENCES game_players(id) ON DELETE CASCADE,
    user_id INTEGER NOT NULL UNIQUE REFERENCES users(id) ON DELETE CASCADE,
    linked INTEGER NOT NULL
);
CREATE TABLE win_claims (
    match_id TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    created INTEGER NOT NULL
);
)sql";

// Each seat's refund of a recorded draw, once per match and account.
constexpr std::string_view kDrawRefunds = R"sql(
CREATE TABLE draw_refunds (
    match_id TEXT NOT NULL,
    user_id INTEGER NOT NULL REFERENCES users(id),
    created INTEGER NOT NULL,
    PRIMARY KEY (match_id, user_id)
);
)sql";

// What a player shows of himself, kept on the server: the name and avatar others see, the
// gender of the profile form; and the avatars offered (a picture the game carries, by name,
// or a URL to fetch).
constexpr std::string_view kProfiles = R"sql(
ALTER TABLE users ADD COLUMN display_name TEXT NOT NULL DEFAULT '';
ALTER TABLE users ADD COLUMN gender TEXT NOT NULL DEFAULT '0';
ALTER TABLE users ADD COLUMN avatar_id INTEGER NOT NULL DEFAULT -1;
CREATE TABLE avatars (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    image_path TEXT NOT NULL
);
INSERT INTO avatars (id, name, image_path) VALUES
    (0, 'Avatar 1', 'avatar_01'),
    (1, 'Avatar 2', 'avatar_02'),
    (2, 'Avatar 3', 'avatar_03'),
    (3, 'Avatar 4', 'avatar_04'),
    (4, 'Avatar 5', 'avatar_05'),
    (5, 'Avatar 6', 'avatar_06'),
    (6, 'Avatar 7', 'avatar_07'),
    (7, 'Avatar 8', 'avatar_08'),
    (8, 'Avatar 9', 'avatar_09'),
    (9, 'Avatar 10', 'avatar_10'),
    (10, 'Avatar 11', 'avatar_11'),
    (11, 'Avatar 12', 'avatar_12'),
    (12, 'Avatar 13', 'avatar_13'),
    (13, 'Avatar 14', 'avatar_14'),
    (14, 'Avatar 15', 'avatar_15'),
    (15, 'Avatar 16', 'avatar_16'),
    (16, 'Avatar 17', 'avatar_17'),
    (17, 'Avatar 18', 'avatar_18'),
    (18, 'Avatar 19', 'avatar_19'),
    (19, 'Avatar 20', 'avatar_20'),
    (20, 'Avatar 21', 'avatar_21'),
    (21, 'Avatar 22', 'avatar_22');
)sql";

// Identity documents: one stored picture per player and kind, under a name the server made.
constexpr std::string_view kDocuments = R"sql(
CREATE TABLE documents (
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    slot TEXT NOT NULL,
    file TEXT NOT NULL,
    content_type TEXT NOT NULL,
    created INTEGER NOT NULL,
    PRIMARY KEY (user_id, slot)
);
)sql";

// Chat and emoji packs for coins: the prices (minor units) and each purchase, paid once by
// its ledger row.
constexpr std::string_view kPacks = R"sql(
CREATE TABLE packs (
    kind TEXT NOT NULL CHECK (kind IN ('chat', 'emoji')),
    pack INTEGER NOT NULL,
    price INTEGER NOT NULL CHECK (price > 0),
    PRIMARY KEY (kind, pack)
);
INSERT INTO packs (kind, pack, price) VALUES
    ('chat', 0, 100000), ('chat', 1, 500000), ('chat', 2, 1000000), ('chat', 3, 5000000), ('chat', 4, 10000000),
    ('chat', 5, 25000000),
    ('emoji', 0, 100000), ('emoji', 1, 500000), ('emoji', 2, 1000000), ('emoji', 3, 5000000), ('emoji', 4, 10000000);
CREATE TABLE pack_purchases (
    user_id INTEGER NOT NULL REFERENCES users(id),
    kind TEXT NOT NULL,
    pack INTEGER NOT NULL,
    ledger_id INTEGER NOT NULL UNIQUE REFERENCES ledger(id),
    created INTEGER NOT NULL,
    PRIMARY KEY (user_id, kind, pack)
);
)sql";

// Each entry fee belongs to the match it was paid for (the room service names the match the
// player sits in), so a win or a draw settles the fee of that match and no other. Fees from
// before name none and settle nothing more.
constexpr std::string_view kFeeMatches = R"sql(
ALTER TABLE ledger ADD COLUMN match_id TEXT;
CREATE INDEX ledger_by_match ON ledger(match_id, user_id) WHERE match_id IS NOT NULL;
DROP VIEW unsettled_fees;
CREATE VIEW unsettled_fees AS
    SELECT f.id, f.user_id, f.table_id, -f.delta AS amount, f.plan_players, f.plan_winning, f.created, f.match_id, f.kind
    FROM ledger f
    WHERE f.kind IN ('fee', 'private_fee') AND NOT EXISTS (SELECT 1 FROM ledger w WHERE w.settles = f.id);
)sql";

// The studio's other games the menu lists, in the operator's order; the video rewards of a
// player are counted by their ledger rows.
constexpr std::string_view kOtherGames = R"sql(
CREATE TABLE other_games (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    image_url TEXT NOT NULL
);
CREATE INDEX ledger_by_kind ON ledger(user_id, kind, created);
)sql";

// Each match the rooms started: the table its fees must fit and the people in it, and once it
// is over what anyone needs to check its dice. Each fee keeps the game-backend player it was
// paid for (whatever his account's link becomes) and the key that makes its request safe to
// send again; one fee per account and match, and per player and match (fees from before name
// no player and are left as they are).
constexpr std::string_view kMatchRecords = R"sql(
CREATE TABLE matches (
    match_id TEXT PRIMARY KEY,
    room TEXT NOT NULL,
    mode_key TEXT NOT NULL,
    table_id TEXT NOT NULL,
    private INTEGER NOT NULL CHECK (private IN (0, 1)),
    stake INTEGER NOT NULL,
    seats INTEGER NOT NULL,
    created INTEGER NOT NULL,
    over INTEGER NOT NULL DEFAULT 0 CHECK (over IN (0, 1)),
    cancelled INTEGER NOT NULL DEFAULT 0 CHECK (cancelled IN (0, 1)),
    commitment TEXT,
    seed TEXT,
    seeds TEXT,
    computer_hard INTEGER,
    command_log TEXT
);
CREATE TABLE match_people (
    match_id TEXT NOT NULL REFERENCES matches(match_id) ON DELETE CASCADE,
    player_id TEXT NOT NULL,
    PRIMARY KEY (match_id, player_id)
);
ALTER TABLE ledger ADD COLUMN player_id TEXT;
ALTER TABLE ledger ADD COLUMN idempotency_key TEXT;
CREATE UNIQUE INDEX ledger_key_once ON ledger(user_id, idempotency_key) WHERE idempotency_key IS NOT NULL;
CREATE UNIQUE INDEX ledger_fee_per_account ON ledger(match_id, user_id) WHERE player_id IS NOT NULL;
CREATE UNIQUE INDEX ledger_fee_per_player ON ledger(match_id, player_id) WHERE player_id IS NOT NULL;
)sql";

// What was done how often under one key (a client address, an account), for the limits that
// count within a window; the sign-ups counted so far move in.
constexpr std::string_view kRateEvents = R"sql(
CREATE TABLE rate_events (
    id INTEGER PRIMARY KEY,
    kind TEXT NOT NULL,
    key TEXT NOT NULL,
    at INTEGER NOT NULL
);
CREATE INDEX rate_events_by_key ON rate_events(kind, key, at);
CREATE INDEX rate_events_by_age ON rate_events(kind, at);
INSERT INTO rate_events (kind, key, at) SELECT 'signup', address, at FROM signups;
DROP TABLE signups;
)sql";

// Wins are counted from the results the room service recorded: what the phones wrote of them
// (a statistic they added to at will, user-data entries) goes.
constexpr std::string_view kRecordedStatistics = R"sql(
DROP TABLE player_statistics;
DELETE FROM player_data WHERE key IN ('TwoPlayerWins', 'FourPlayerWins');
)sql";

// Three balances kept apart: what a player paid in, what he won and what he was given. Each
// ledger row keeps its share of each (summing to its delta, which the triggers hold), and
// the account's coins are their sum. Today's balances become deposited, except what the
// ledger marks as prizes (winnings) and rewards (bonus); where a fee or a pack was paid out
// of those, deposited would fall below zero, so one row moves what it lacks from the bonus,
// then the winnings. Deposits and payouts are summed from the ledger and the withdrawals.
constexpr std::string_view kWalletBalances = R"sql(
ALTER TABLE ledger ADD COLUMN deposited INTEGER NOT NULL DEFAULT 0;
ALTER TABLE ledger ADD COLUMN winnings INTEGER NOT NULL DEFAULT 0;
ALTER TABLE ledger ADD COLUMN bonus INTEGER NOT NULL DEFAULT 0;
ALTER TABLE ledger ADD COLUMN counterpart INTEGER REFERENCES users(id);
UPDATE ledger SET winnings = delta WHERE kind = 'winning';
UPDATE ledger SET bonus = delta WHERE kind = 'reward';
UPDATE ledger SET deposited = delta WHERE kind NOT IN ('winning', 'reward');
WITH sums AS (
    SELECT user_id, SUM(deposited) AS d, SUM(bonus) AS b FROM ledger WHERE wallet = 'coins' GROUP BY user_id
)
INSERT INTO ledger (user_id, wallet, delta, deposited, winnings, bonus, kind, reason, created)
    SELECT user_id, 'coins', 0, -d, -(-d - MIN(b, -d)), -MIN(b, -d), 'migration', 'balances kept apart',
           CAST(strftime('%s', 'now') AS INTEGER)
    FROM sums WHERE d < 0;
CREATE TRIGGER ledger_shares_on_insert BEFORE INSERT ON ledger
    WHEN NEW.deposited + NEW.winnings + NEW.bonus != NEW.delta
    BEGIN SELECT RAISE(ABORT, 'a ledger row''s shares must sum to its delta'); END;
CREATE TRIGGER ledger_shares_on_update BEFORE UPDATE ON ledger
    WHEN NEW.deposited + NEW.winnings + NEW.bonus != NEW.delta
    BEGIN SELECT RAISE(ABORT, 'a ledger row''s shares must sum to its delta'); END;
ALTER TABLE users ADD COLUMN deposited INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN winnings INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN bonus INTEGER NOT NULL DEFAULT 0;
UPDATE users SET
    winnings = (SELECT COALESCE(SUM(l.winnings), 0) FROM ledger l WHERE l.user_id = users.id AND l.wallet = 'coins'),
    bonus = (SELECT COALESCE(SUM(l.bonus), 0) FROM ledger l WHERE l.user_id = users.id AND l.wallet = 'coins');
UPDATE users SET deposited = coins - winnings - bonus;
ALTER TABLE users DROP COLUMN coins;
ALTER TABLE users DROP COLUMN deposite_amount;
ALTER TABLE users DROP COLUMN withdraw_amount;
ALTER TABLE users ADD COLUMN coins INTEGER GENERATED ALWAYS AS (deposited + winnings + bonus) VIRTUAL;
)sql";

// The wallet's own records: payment sessions of the gateway pages (credited once, by their
// ledger row, and added once by the phone), coin plans and the requests for them, the contact
// form, payout destinations and withdrawals (their amount reserved by a ledger row until an
// operator pays or refuses them), withdrawal codes (only their digest), the notification
// outbox, referral claims and the rewards of the day and of the wheel.
constexpr std::string_view kWalletRecords = R"sql(
CREATE TABLE payment_sessions (
    id TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    amount INTEGER NOT NULL CHECK (amount > 0),
    gateway TEXT NOT NULL,
    state TEXT NOT NULL DEFAULT 'open' CHECK (state IN ('open', 'paid', 'cancelled')),
    ledger_id INTEGER UNIQUE REFERENCES ledger(id),
    added INTEGER NOT NULL DEFAULT 0 CHECK (added IN (0, 1)),
    created INTEGER NOT NULL,
    decided INTEGER
);
CREATE INDEX payment_sessions_by_user ON payment_sessions(user_id, created);
CREATE TABLE coin_plans (
    id INTEGER PRIMARY KEY,
    amount INTEGER NOT NULL CHECK (amount > 0),
    coins INTEGER NOT NULL CHECK (coins > 0)
);
INSERT INTO coin_plans (amount, coins) VALUES (10, 1000), (50, 5500), (100, 12000);
CREATE TABLE coin_requests (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    amount INTEGER NOT NULL,
    coins INTEGER NOT NULL,
    created INTEGER NOT NULL
);
CREATE INDEX coin_requests_by_user ON coin_requests(user_id, created);
CREATE TABLE contact_messages (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    name TEXT NOT NULL,
    query TEXT NOT NULL,
    created INTEGER NOT NULL
);
CREATE INDEX contact_messages_by_user ON contact_messages(user_id, created);
ALTER TABLE users ADD COLUMN payout_destination TEXT NOT NULL DEFAULT '';
CREATE TABLE withdrawal_codes (
    user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
    code_hash TEXT NOT NULL,
    issued INTEGER NOT NULL,
    expires INTEGER NOT NULL,
    tries INTEGER NOT NULL DEFAULT 0,
    used INTEGER NOT NULL DEFAULT 0 CHECK (used IN (0, 1))
);
CREATE TABLE withdrawals (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    amount INTEGER NOT NULL CHECK (amount > 0),
    destination_kind TEXT NOT NULL CHECK (destination_kind IN ('paytm', 'upi', 'bank')),
    destination TEXT NOT NULL,
    state TEXT NOT NULL DEFAULT 'pending' CHECK (state IN ('pending', 'paid', 'refused')),
    reason TEXT NOT NULL DEFAULT '',
    ledger_id INTEGER NOT NULL UNIQUE REFERENCES ledger(id),
    created INTEGER NOT NULL,
    decided INTEGER
);
CREATE INDEX withdrawals_by_state ON withdrawals(state, id);
CREATE INDEX withdrawals_by_user ON withdrawals(user_id, id);
CREATE TABLE outbox (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    address TEXT NOT NULL,
    text TEXT NOT NULL,
    created INTEGER NOT NULL,
    expires INTEGER
);
CREATE INDEX outbox_by_expiry ON outbox(expires) WHERE expires IS NOT NULL;
CREATE INDEX outbox_by_age ON outbox(created) WHERE expires IS NULL;
CREATE TABLE referrals (
    user_id INTEGER PRIMARY KEY REFERENCES users(id),
    referrer_id INTEGER NOT NULL REFERENCES users(id),
    created INTEGER NOT NULL
);
CREATE INDEX referrals_by_referrer ON referrals(referrer_id, created);
CREATE TABLE daily_claims (
    user_id INTEGER NOT NULL REFERENCES users(id),
    local_day INTEGER NOT NULL,
    ledger_id INTEGER NOT NULL UNIQUE REFERENCES ledger(id),
    PRIMARY KEY (user_id, local_day)
);
CREATE TABLE wheel_spins (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    sector INTEGER NOT NULL,
    ledger_id INTEGER REFERENCES ledger(id),
    created INTEGER NOT NULL
);
CREATE INDEX wheel_spins_by_user ON wheel_spins(user_id, created);
CREATE INDEX ledger_by_user_and_id ON ledger(user_id, id);
)sql";

// The difficulty names the computer players' level now and their dice's lean is a switch of
// its own. "Easy" was the first default and played the move score, the level now called Normal;
// a "Hard" names the searching level of that name, and the dice lean only once an operator
// turns the lean on.
constexpr std::string_view kComputerLevels = R"sql(
UPDATE settings SET value = CASE WHEN lower(value) = 'hard' THEN 'Hard' ELSE 'Normal' END WHERE key = 'difficulty';
INSERT OR IGNORE INTO settings (key, value) VALUES ('computer_dice_lean', 'Off');
)sql";

constexpr std::array<std::string_view, 21> kSteps{kAccountsAndLedger,
                                                  kStartingPlans,
                                                  kSignupsByAddress,
                                                  kFeeTerms,
                                                  kLoginAddresses,
                                                  kGameBackendPlayers,
                                                  kNotificationSenders,
                                                  kMatchResults,
                                                  kWinClaims,
                                                  kDrawRefunds,
                                                  kProfiles,
                                                  kDocuments,
                                                  kPacks,
                                                  kFeeMatches,
                                                  kOtherGames,
                                                  kMatchRecords,
                                                  kRateEvents,
                                                  kRecordedStatistics,
                                                  kWalletBalances,
                                                  kWalletRecords,
                                                  kComputerLevels};

}  // namespace

int SchemaMigrations::latestVersion() { return static_cast<int>(kSteps.size()); }

int SchemaMigrations::currentVersion(Database& db) {
    db.execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    auto query = db.prepare("SELECT MAX(version) FROM schema_version");
    return query.step() && !query.isNull(0) ? static_cast<int>(query.integer(0)) : 0;
}

void SchemaMigrations::apply(Database& db, int target) {
    for (int version = currentVersion(db) + 1; version <= target && version <= latestVersion(); ++version) {
        db.transaction([&] {
            db.execute(kSteps[static_cast<std::size_t>(version - 1)]);
            db.prepare("INSERT INTO schema_version (version) VALUES (?)").bind(1, version).run();
        });
        spdlog::info("store: schema upgraded to version {}", version);
    }
}

}  // namespace server
