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


def last_answers(folder):
    """{(kind, office, number): entry}: the last answer noted for each request."""
    answers = {}
    try:
        with open(_path(folder), encoding="utf-8") as f:
            for line in f:
                try:
                    entry = json.loads(line)
                except ValueError:
                    continue
                answers[(entry["kind"], entry["office"], entry["number"])] = entry
    except OSError:
        pass
    return answers
