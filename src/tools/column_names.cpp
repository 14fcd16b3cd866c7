/*
 * Turns a file's column headings into ColumnRoles, each a field, an address or phone group, and a
 * rank that orders columns filling the same field. headingWords lowers case, folds Latin-1 accents
 * and splits letters from digits. headingMeaning first tries the numbered forms. Otherwise it
 * strips a group word such as home or work, with any filler word next to it, and looks the rest up
 * in a table of synonyms in several languages. A trailing number may mark a second street, phone
 * or e-mail. planColumns applies this to each heading, falls back to matching a target's name or
 * label, and settles which "Title" column is a salutation and which a job title.
 */
#include "column_names.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace tools {

namespace {

// Kinds of phone and e-mail, in the order a record takes them.
enum Kind { kPrimary = 0, kHomeKind = 1, kWorkKind = 2, kMobile = 3, kOtherKind = 5, kSecondary = 6 };

// kind is 0 (kPrimary) unless given. field points at a literal or constant that outlives the
// table.
struct Meaning {
  const char* field;
  int kind = 0;
};

// Word sequences (as headingWords gives them, joined by blanks) and what
// they mean, once any group word (home, work ...) is taken off.
const std::unordered_map<std::string, Meaning>& synonyms() {
  // The table is built once, on the first call, by the lambda. A key added a second time keeps its
  // first meaning, because emplace never replaces.
  static const std::unordered_map<std::string, Meaning> table = [] {
    std::unordered_map<std::string, Meaning> t;
    // A kind left out is 0, so those keys rank as primary.
    auto add = [&t](const char* field, std::initializer_list<const char*> seqs, int kind = 0) {
      for (const char* s : seqs) t.emplace(s, Meaning{field, kind});
    };
    // Keys must be written as headingWords leaves them: lower case, accents folded, punctuation
    // turned into blanks. For example "E-Mail Address" is looked up as "e mail address".
    add("LNAME", {"last name", "lastname", "last", "surname", "family name", "familyname", "name last", "lname",
                  "nachname", "familienname", "zuname", "nom", "nom de famille", "apellido", "apellidos", "cognome",
                  "achternaam"});
    add("FNAME", {"first name", "firstname", "first", "given name", "givenname", "given", "forename", "name first",
                  "fname", "vorname", "prenom", "nombre", "nome", "voornaam"});
    add("MIDDLE", {"middle", "middle name", "middlename", "middle initial", "mi", "initial", "additional name",
                   "2 vorname", "zweiter vorname", "weitere vornamen", "deuxieme prenom", "autre prenom",
                   "segundo nombre", "secondo nome", "tussenvoegsel", "tussenvoegsels", "middelste naam"});
    add("PREFIX", {"prefix", "name prefix", "title", "salutation", "honorific", "anrede", "titel", "titre",
                   "civilite", "tratamiento", "titulo", "titolo", "aanhef"});
    add(kNameSuffix, {"suffix", "name suffix", "namenszusatz", "suffixe", "sufijo", "suffisso", "achtervoegsel"});
    add(kWholeName, {"name", "full name", "fullname", "display name", "anzeigename", "vollstandiger name",
                     "nom complet", "nombre completo", "nome completo", "volledige naam", "weergavenaam", "naam"});
    add("TITLE", {"job title", "jobtitle", "position", "organization title", "organisation title", "role",
                  "arbeitstitel", "berufsbezeichnung", "funktion", "fonction", "poste", "titre du poste", "puesto",
                  "cargo", "posizione", "qualifica", "mansione", "functie", "functietitel"});
    add("ORG", {"company", "company name", "business name", "organization", "organisation", "organization name",
                "organisation name",
                "org", "firma", "unternehmen", "firmenname", "societe", "entreprise", "empresa", "compania",
                "organizacion", "societa", "azienda", "ditta", "bedrijf", "organisatie", "bedrijfsnaam"});
    // A street column beats an "address" column of the same group, which
    // some books fill with the whole address.
    add("STREET", {"street", "street address", "address line 1", "addr1", "addr", "strasse", "strasse und hausnummer",
                   "rue", "calle", "direccion", "via", "indirizzo", "straat", "adres"});
    // Kind 1 gives these a rank of 1000 plus the column, so they sort after a plain street column
    // (rank = column) of the same group. For example "Home Street" in column 5 ranks 5, and "Home
    // Address" in column 3 ranks 1003.
    add("STREET", {"address", "adresse"}, 1);
    add("STREET2", {"address line 2", "addr2", "extended address", "adresszusatz", "complement d adresse"});
    add("CITY", {"city", "town", "locality", "ort", "stadt", "wohnort", "ville", "ciudad", "localidad", "poblacion",
                 "citta", "localita", "comune", "plaats", "woonplaats", "stad"});
    add("STATE", {"state", "province", "state province", "stateprovince", "state or province", "bundesland",
                  "provincia", "estado", "provincie", "stato"});
    add("ZIP", {"zip", "zip code", "zipcode", "postal code", "postalcode", "postcode", "post code", "zip postal code",
                "postal", "plz", "postleitzahl", "code postal", "cp", "codigo postal", "cap", "codice postale"});
    add("COUNTRY", {"country", "country region", "nation", "land", "land region", "pays", "pays region", "pais",
                    "pais region", "pais o region", "paese", "nazione", "paese regione", "landregio", "land regio"});
    add("PHONE", {"phone", "telephone", "phone number", "telephone number", "tel", "tel nr", "primary phone",
                  "telefon", "telefonnummer", "numero de telephone", "telefono", "numero de telefono", "telefoon",
                  "telefoonnummer"});
    // Mobile kind 3 ranks these after the primary, home and work phones.
    add("PHONE", {"mobile", "mobile phone", "mobile number", "cell", "cell phone", "cellular", "handy", "mobil",
                  "mobiltelefon", "mobil tel nr", "mobilnummer", "portable", "telephone portable", "telephone mobile",
                  "movil", "telefono movil", "celular", "cellulare", "telefono cellulare", "mobiel",
                  "mobiele telefoon", "gsm"},
        kMobile);
    add("FAX", {"fax", "fax number", "telefax", "facsimile", "fax nummer", "faxnummer", "numero de fax", "fax nr",
                "telecopie"});
    add("EMAIL", {"email", "e mail", "email address", "e mail address", "mail", "e mail adresse", "email adresse",
                  "primary email", "primare e mail adresse", "courriel", "adresse courriel", "adresse e mail",
                  "adresse electronique", "correo", "correo electronico", "direccion de correo electronico",
                  "posta elettronica", "indirizzo e mail", "indirizzo email", "e mailadres", "e mail adres",
                  "adresse de messagerie", "indirizzo posta elettronica", "indirizzo di posta elettronica"});
    // kSecondary (6) puts these after every other kind of e-mail.
    add("EMAIL", {"secondary email", "sekundare e mail adresse"}, kSecondary);
    add("CODES", {"codes", "code", "categories", "category", "kategorien", "kategorie", "categorie", "categorias",
                  "categoria", "categorieen"});
    add("USER1", {"comment 1", "comment", "comments", "user 1", "custom 1", "benutzerdef 1", "kommentar"});
    add("USER2", {"comment 2", "user 2", "custom 2", "benutzerdef 2"});
    add("MEMO", {"notes", "note", "memo", "notizen", "notiz", "bemerkungen", "bemerkung", "remarques", "notas",
                 "nota", "notities", "opmerkingen"});
    add("DATE", {"date"});
    return t;
  }();
  return table;
}

// Words that put a column in an address group, before or after the rest.
int groupOf(const std::string& word) {
  // The map is built once. A word missing from it gives 0, which callers read as "no group".
  static const std::unordered_map<std::string, int> groups = {
      {"home", kHomeGroup},       {"private", kHomeGroup},    {"personal", kHomeGroup},
      {"privat", kHomeGroup},     {"domicile", kHomeGroup},   {"personnel", kHomeGroup},
      {"personnelle", kHomeGroup}, {"particular", kHomeGroup}, {"casa", kHomeGroup},
      {"domicilio", kHomeGroup},  {"abitazione", kHomeGroup}, {"thuis", kHomeGroup},
      {"prive", kHomeGroup},      {"work", kWorkGroup},       {"business", kWorkGroup},
      {"office", kWorkGroup},     {"dienstlich", kWorkGroup}, {"geschaftlich", kWorkGroup},
      {"geschaeftlich", kWorkGroup}, {"arbeit", kWorkGroup},  {"bureau", kWorkGroup},
      {"professionnel", kWorkGroup}, {"professionnelle", kWorkGroup}, {"travail", kWorkGroup},
      {"trabajo", kWorkGroup},    {"oficina", kWorkGroup},    {"lavoro", kWorkGroup},
      {"ufficio", kWorkGroup},    {"werk", kWorkGroup},       {"zakelijk", kWorkGroup},
      {"kantoor", kWorkGroup},    {"other", kOtherGroup},     {"andere", kOtherGroup},
      {"weitere", kOtherGroup},   {"autre", kOtherGroup},     {"autres", kOtherGroup},
      {"otro", kOtherGroup},      {"otra", kOtherGroup},      {"altro", kOtherGroup},
      {"overig", kOtherGroup},    {"overige", kOtherGroup},   {"uff", kWorkGroup},
      {"ab", kHomeGroup},         {"werkadres", kWorkGroup},  {"huisadres", kHomeGroup},
      {"thuisadres", kHomeGroup}, {"bedrijfsadres", kWorkGroup}};
  auto it = groups.find(word);
  return it == groups.end() ? 0 : it->second;
}

// Words that headings use though they name nothing imported.
const std::unordered_set<std::string>& headingVocabulary() {
  // The fixed words are joined by every single word of each synonym key, split at blanks, so
  // "postal" comes in from "postal code". Only looksLikeHeading uses this set.
  static const std::unordered_set<std::string> words = [] {
    std::unordered_set<std::string> w = {
        "type", "value", "label", "yomi", "nickname", "spitzname", "surnom", "apodo", "soprannome", "bijnaam",
        "department", "abteilung", "service", "departamento", "reparto", "afdeling", "pager", "web", "page",
        "website", "webseite", "site", "birthday", "anniversary", "gender", "spouse", "children", "language",
        "location", "hobby", "initials", "im", "relation", "event", "custom", "field", "group", "membership",
        "screen", "display", "formatted", "extended", "po", "box", "photo", "sensitivity", "priority", "subject",
        "mileage", "billing", "information", "directory", "server", "occupation", "maiden", "short", "id", "action",
        "url", "connected", "on", "assistant", "s", "manager", "callback", "car", "isdn", "radio", "telex", "tty",
        "tdd", "account", "keywords", "profession", "referred", "by", "internet", "free", "busy", "government",
        "organizational", "number", "user", "birth", "year", "month", "day", "geburtsjahr", "geburtsmonat",
        "geburtstag", "benutzerdef", "messenger", "schools", "imaddress", "main", "region", "video", "blog",
        "profile", "aim", "icq", "jabber", "msn", "skype", "yahoo", "buro", "symbol", "job", "description",
        "given", "and", "or", "of", "de", "du", "del", "di", "the", "nr", "no"};
    for (const auto& [seq, meaning] : synonyms()) {
      std::size_t b = 0;
      for (;;) {
        std::size_t e = seq.find(' ', b);
        // With no blank left, npos takes the rest of the key as its last word.
        w.insert(seq.substr(b, e == std::string::npos ? std::string::npos : e - b));
        if (e == std::string::npos) break;
        b = e + 1;
      }
    }
    return w;
  }();
  return words;
}

// An empty word is no number, so an empty heading never counts as numeric here.
bool isNumber(const std::string& w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Returns an empty string when from is not below to.
std::string joined(const std::vector<std::string>& w, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) out.push_back(' ');
    out += w[i];
  }
  return out;
}

const Meaning* lookup(const std::string& seq) {
  auto it = synonyms().find(seq);
  return it == synonyms().end() ? nullptr : &it->second;
}

// "Address 1 - Street", "E-mail 2 - Value", "Phone 3 - Type", "Organization 1 - Name".
bool numberedMeaning(const std::vector<std::string>& w, int column, ColumnRole& role) {
  std::size_t at = 0;
  while (at < w.size() && !isNumber(w[at])) ++at;
  // A word must come before the number and at least one after it, and the number has at most two
  // digits. So "Address 1 - Street" (address 1 street) passes, while "Phone 2" fails here and is
  // handled by headingMeaning's trailing-number path.
  if (at == 0 || at + 1 >= w.size() || w[at].size() > 2) return false;
  // Two digits at most, so stoi cannot overflow.
  const int n = std::stoi(w[at]);
  const std::string kind = joined(w, 0, at), rest = joined(w, at + 1, w.size());
  const bool typeColumn = rest == "type" || rest == "label";
  if (kind == "address") {
    static const std::unordered_map<std::string, std::pair<const char*, int>> parts = {
        {"street", {"STREET", 0}},       {"city", {"CITY", 0}},           {"region", {"STATE", 0}},
        {"postal code", {"ZIP", 0}},     {"country", {"COUNTRY", 0}},     {"formatted", {kWholeAddress, 0}},
        {"extended address", {"STREET2", 0}}, {"po box", {"STREET2", 1}}, {"type", {kAddressType, 0}},
        {"label", {kAddressType, 0}}};
    auto it = parts.find(rest);
    // Returning true with the role untouched leaves the column unmatched. The synonym lookup in
    // headingMeaning is skipped too.
    if (it == parts.end()) return true;  // understood, nothing to import
    // Each numbered address forms its own group. For example "Address 2 - PO Box" in column 7 gets
    // group kNumberedAddress+2 and rank 1007, so it sorts after that address's extended-address
    // column.
    role = {it->second.first, kNumberedAddress + n, it->second.second * 1000 + column};
    return true;
  }
  if (kind == "e mail" || kind == "email") {
    // Rank n*1000 plus the column puts E-mail 1 before E-mail 2, whatever the column order.
    if (rest == "value" || rest == "address") role = {"EMAIL", 0, n * 1000 + column};
    return true;
  }
  if (kind == "phone") {
    // A value and its type column share the group kNumberedPhone+n, which pairs them.
    if (rest == "value") role = {"PHONE", kNumberedPhone + n, column};
    else if (typeColumn) role = {kPhoneType, kNumberedPhone + n, column};
    return true;
  }
  if (kind == "organization" || kind == "organisation") {
    if (rest == "name") role = {"ORG", 0, column};
    else if (rest == "title") role = {"TITLE", 0, column};
    return true;
  }
  // Any other word before the number is not a numbered form, so normal synonym matching takes
  // over.
  return false;
}

// A phone's or e-mail's place by its group.
int kindOfGroup(int group) {
  // No group gives kPrimary. A group number outside the three known ones also gives kPrimary.
  return group == kHomeGroup ? kHomeKind : group == kWorkGroup ? kWorkKind : group == kOtherGroup ? kOtherKind : kPrimary;
}

}  // namespace

// Upper-cases ASCII letters, keeps digits and drops everything else, non-ASCII bytes included. So
// "Zip-Code" and "ZIP code" both give "ZIPCODE".
std::string headingKey(std::string_view heading) {
  std::string key;
  for (char c : heading) {
    if (c >= 'a' && c <= 'z') key.push_back(char(c - 'a' + 'A'));
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) key.push_back(c);
  }
  return key;
}

std::vector<std::string> headingWords(std::string_view heading) {
  // Latin-1 letters (as UTF-8, C3 80 to C3 BF) without their accents.
  static const char* const kFolded[64] = {
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
      "d", "n", "o", "o", "o", "o", "o", "",  "o", "u", "u", "u", "u", "y", "th", "ss",
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
      "d", "n", "o", "o", "o", "o", "o", "",  "o", "u", "u", "u", "u", "y", "th", "y"};
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t i = 0; i < heading.size(); ++i) {
    const auto c = static_cast<unsigned char>(heading[i]);
    std::string piece;
    // A C3 byte followed by a byte in 80..BF is folded through the table, and both bytes are
    // consumed. A C3 without such a follower yields no piece, so it ends the word and is dropped.
    if (c == 0xC3 && i + 1 < heading.size()) {
      const auto d = static_cast<unsigned char>(heading[i + 1]);
      if (d >= 0x80 && d <= 0xBF) {
        // Two entries of the table are empty. Those characters end a word as punctuation does.
        piece = kFolded[d - 0x80];
        ++i;
      }
    } else if (c >= 0x80) {
      // A byte from 80 upward, other than a C3 lead, is kept raw in the word. Such a word can only
      // match vocabulary written with the same bytes.
      piece.push_back(char(c));  // other letters stay as they are
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(char(c))) {
      piece.push_back(char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    // Blanks, hyphens and any other punctuation end the current word.
    if (piece.empty()) {
      flush();
      continue;
    }
    // Letters and digits part: "Address2" is "address 2".
    if (!word.empty() && isDigit(word.back()) != isDigit(piece[0])) flush();
    word += piece;
  }
  flush();
  return words;
}

ColumnRole headingMeaning(std::string_view heading, int column) {
  ColumnRole role;
  std::vector<std::string> w = headingWords(heading);
  if (w.empty()) return role;
  // A numbered form is final, even when it leaves the column unmatched.
  if (numberedMeaning(w, column, role)) return role;
  int group = 0;
  // The little words between a group word and the rest: "Calle del
  // trabajo", "Telefoon op werk".
  auto filler = [](const std::string& word) {
    return word == "del" || word == "de" || word == "du" || word == "di" || word == "della" || word == "of" ||
           word == "op" || word == "van" || word == "des";
  };
  // A heading in the table as it stands ("Weitere Vornamen") has no group word.
  const bool asItStands = lookup(joined(w, 0, w.size())) != nullptr;
  // A heading found whole keeps all its words. "Weitere Vornamen" stays MIDDLE even though
  // "weitere" is a group word.
  if (asItStands) {
    // nothing to take off
  } else if (w.size() > 1 && groupOf(w.front())) {
    group = groupOf(w.front());
    w.erase(w.begin());
    while (w.size() > 1 && filler(w.front())) w.erase(w.begin());
  } else if (w.size() > 1 && groupOf(w.back())) {
    // For example "Calle del trabajo" loses "trabajo" (work group) here, then the filler "del",
    // and looks up "calle", giving STREET in the work group.
    group = groupOf(w.back());
    w.pop_back();
    while (w.size() > 1 && filler(w.back())) w.pop_back();
  } else if (w.size() > 2 && isNumber(w.back()) && groupOf(w[w.size() - 2])) {
    // The group word before a part's number: "Straße geschäftlich 2".
    const std::string number = w.back();
    // The number is taken off, then the group word and any filler before it, then the number is
    // put back at the end. So "Strasse geschaftlich 2" is looked up as "strasse 2".
    w.pop_back();
    group = groupOf(w.back());
    w.pop_back();
    while (w.size() > 1 && filler(w.back())) w.pop_back();
    w.push_back(number);
  }
  // Under a group word, a region is the state (Outlook's German "Region geschäftlich").
  if (group && w.size() == 1 && w[0] == "region") w[0] = "state";
  // A work title is the job title, not the salutation ("Business Title").
  if (group == kWorkGroup && w.size() == 1 && w[0] == "title") w[0] = "job title";
  std::string seq = joined(w, 0, w.size());
  const Meaning* m = lookup(seq);
  int number = 0;
  // For example "Home Phone 2" becomes "phone 2" once "home" is stripped. That key is not in the
  // table, so "phone" is looked up with number 2.
  if (!m && w.size() > 1 && isNumber(w.back()) && w.back().size() <= 2) {
    // "Street 2", "Home Phone 2", "E-mail 3", "Address 1".
    number = std::stoi(w.back());
    m = lookup(joined(w, 0, w.size() - 1));
    if (m && number >= 2) {
      const std::string f = m->field;
      if (f == "STREET") {
        static const Meaning second{"STREET2", 0};
        m = &second;
      } else if (f != "PHONE" && f != "EMAIL" && f != "FAX") {
        // This applies only to numbers of 2 or more: a number 1 keeps the plain field, as in "City
        // 1".
        m = nullptr;  // a second city or name is nothing this record holds
      }
    }
  }
  if (!m) return role;
  const std::string field = m->field;
  role.field = field;
  if (field == "PHONE" || field == "PHONE2") {
    // A plain "Phone 2" becomes PHONE2. A "Mobile 2" keeps the mobile kind and stays PHONE.
    if (field == "PHONE" && group == 0 && number == 2 && m->kind == kPrimary) {
      role.field = "PHONE2";  // "Phone 2" of a plain list is the second phone
      return role;
    }
    role.field = "PHONE";
    // A mobile stays mobile in any group. For example "Business Phone" in column 11 ranks 2011,
    // "Business Phone 2" in column 12 ranks 2512, and "Mobile" in column 3 ranks 3003.
    const int kind = m->kind == kMobile ? kMobile : group ? kindOfGroup(group) : m->kind;
    role.rank = kind * 1000 + (number >= 2 ? 500 : 0) + column;
    return role;
  }
  if (field == "EMAIL") {
    // A group decides the kind only when the synonym gives none. For example "E-mail 2" in column
    // 9 ranks 29, and "Secondary Email" in column 4 ranks 6004.
    const int kind = m->kind ? m->kind : kindOfGroup(group);
    role.rank = kind * 1000 + number * 10 + column;
    return role;
  }
  if (field == "FAX") {
    // A work fax or ungrouped fax comes first (0), then home (1), then any other group (2). For
    // example "Home Fax" in column 20 ranks 1020.
    role.rank = (group == kWorkGroup || group == 0 ? 0 : group == kHomeGroup ? 1 : 2) * 1000 + column;
    return role;
  }
  if (field == "STREET" || field == "STREET2" || field == "CITY" || field == "STATE" || field == "ZIP" ||
      field == "COUNTRY" || field == kWholeAddress) {
    // Only address parts keep their group, which keeps one address's street, city and ZIP
    // together.
    role.group = group;
    role.rank = m->kind * 1000 + column;
    return role;
  }
  // Other fields take no group: "Home Notes" are notes.
  role.rank = column;
  return role;
}

bool looksLikeHeading(std::string_view value) {
  const std::vector<std::string> w = headingWords(value);
  // A number (a ZIP, a phone) is a value, whatever headings number.
  if (std::all_of(w.begin(), w.end(), isNumber)) return false;
  // The column passed has no effect on the field; only whether a field is found counts.
  if (!headingMeaning(value, 0).field.empty()) return true;
  const auto& vocabulary = headingVocabulary();
  // Words that mean no field still mark a heading when every one is known. "Web Page" passes,
  // while a name such as "John" does not.
  return std::all_of(w.begin(), w.end(), [&](const std::string& word) {
    return isNumber(word) || groupOf(word) || vocabulary.count(word);
  });
}

ImportPlan planColumns(const std::vector<std::string>& headings, const std::vector<TargetField>& targets) {
  auto has = [&](const std::string& field) {
    return std::any_of(targets.begin(), targets.end(), [&](const TargetField& t) { return t.name == field; });
  };
  // The type columns serve their address or phone; they are no row of their own.
  auto allowed = [&](const std::string& field) {
    // The type columns are allowed only when the address or phone they describe can be imported.
    if (field == kAddressType) return has("STREET") || has("CITY");
    if (field == kPhoneType) return has("PHONE");
    return has(field);
  };
  ImportPlan plan(headings.size());
  for (std::size_t h = 0; h < headings.size(); ++h) {
    const int column = int(h);
    ColumnRole role = headingMeaning(headings[h], column);
    // A meaning the destination has no field for is dropped, so the name match below may still
    // find one.
    if (!role.field.empty() && !allowed(role.field)) role = {};
    if (role.field.empty()) {
      // The fallback matches a heading that spells a target's name or label, ignoring case, blanks
      // and punctuation. A heading with no letters or digits has an empty key and matches nothing.
      const std::string key = headingKey(headings[h]);
      for (const TargetField& t : targets)
        if (!key.empty() && (key == headingKey(t.name) || key == headingKey(t.label))) {
          role = {t.name, 0, column};
          break;
        }
    }
    plan[h] = role;
  }
  // "Title" is a salutation in most address books, but this program's own
  // field name in upper case ("TITLE", as its tables and exports head the
  // column) means the job title, and so does a "Title" beside a column that
  // already holds the salutation: else two columns would fill PREFIX and
  // one of them would be lost.
  const bool prefixElsewhere = [&] {
    for (std::size_t h = 0; h < headings.size(); ++h)
      if (plan[h].field == "PREFIX" && headingWords(headings[h]) != std::vector<std::string>{"title"}) return true;
    return false;
  }();
  for (std::size_t h = 0; h < headings.size(); ++h) {
    if (plan[h].field != "PREFIX" || !has("TITLE")) continue;
    // The comparison is exact and case-sensitive, so only "TITLE" counts as the program's own
    // name. With the headings "Title" and "Salutation", "Title" becomes TITLE. A lone "Title"
    // stays PREFIX.
    const bool ownName = headings[h] == "TITLE";
    if (ownName || (prefixElsewhere && headingWords(headings[h]) == std::vector<std::string>{"title"}))
      plan[h] = {"TITLE", 0, int(h)};
  }
  return plan;
}

// Gives one entry per column, in order, with an empty string for a column that fills nothing.
std::vector<std::string> fieldsOf(const ImportPlan& plan) {
  std::vector<std::string> fields;
  for (const ColumnRole& r : plan) fields.push_back(r.field);
  return fields;
}

// Group 0 and rank equal to the position, so columns sharing a field are tried in file order.
ImportPlan plainPlan(const std::vector<std::string>& fields) {
  ImportPlan plan;
  for (std::size_t i = 0; i < fields.size(); ++i) plan.push_back({fields[i], 0, int(i)});
  return plan;
}

}  // namespace tools
