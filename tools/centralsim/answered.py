"""What the central office has answered: every answer it mails is noted in DIR/answered.jsonl
(kind of request, office, number, the state the answer leaves the request in, file number,
result), so that its status pages list each request as its last answer left it."""
import json
import os

# The kind of request each kind of answer is about, and the state it leaves it in.
ANSWER_STATES = {"confirm": ("official", "T"), "official": ("official", "C"), "reject": ("official", "R"),
                 "rejectp": ("personal", "R"), "personal": ("personal", "C")}


def _path(folder):
    return os.path.join(folder, "answered.jsonl")


def note(folder, kind, c_ped, c_reg, n_expe=0, state=None, c_res="", **_):
    """Notes one answer mailed (the arguments of answers.answer)."""
    request_kind, default_state = ANSWER_STATES[kind]
    entry = {"kind": request_kind, "office": str(c_reg).strip(), "number": str(c_ped).strip(),
             "state": state or default_state, "n_expe": str(n_expe).strip() or "0", "c_res": c_res or ""}
    with open(_path(folder), "a", encoding="utf-8") as f:
        f.write(json.dumps(entry, ensure_ascii=False) + "\n")


def highest_file_number(folder):
    """The highest file number an answer noted so far has given (0 when none)."""
    numbers = [0]
    for entry in _entries(folder):
        try:
            numbers.append(int(entry.get("n_expe", "0")))
        except ValueError:
            pass
    return max(numbers)


def _entries(folder):
    """The answers noted, oldest first; unreadable lines are left out."""
    try:
        with open(_path(folder), encoding="utf-8") as f:
            for line in f:
                try:
                    entry = json.loads(line)
                except ValueError:
                    continue
                if isinstance(entry, dict):
                    yield entry
    except OSError:
        return


def last_answers(folder):
    """{(kind, office, number): entry}: the last answer noted for each request."""
    return {(entry["kind"], entry["office"], entry["number"]): entry for entry in _entries(folder)}
