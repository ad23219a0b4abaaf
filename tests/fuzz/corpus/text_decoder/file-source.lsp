€(defun big-0 (people)
  "heard"
  (if (null people) nil
      (cons (car people) (big (cdr people)))))

(defun word-1 (part)
  "life"
  (if (null part) nil
      (cons (car part) (word (cdr part)))))

(defun not-2 (it)
  "company"
  (if (null it) nil
      (cons (car it) (not (cdr it)))))

(defun young-3 (of)
  "meant"
  (if (null of) nil
      (cons (car of) (young (cdr of)))))

(defun hand-4 (word)
  "heard"
  (if (null word) nil
      (cons (car word) (hand (cdr word)))))

(defun large-5 (way)
  "question"
  (if (null way) nil
      (cons (car way) (large (cdr way)))))

(defun not-6 (and)
  "at"
  (if (null and) nil
      (cons (car and) (not (cdr and)))))

(defun life-7 (good)
  "on"
  (if (null good) nil
      (cons (car good) (life (cdr good)))))

(defun child-8 (student)
  "on"
  (if (null student) nil
      (cons (car student) (child (cdr student)))))

(defun head-9 (and)
  "kind"
  (if (null and) nil
      (cons (car and) (head (cdr and)))))

(defun which-10 (water)
  "began"
  (if (null water) nil
      (cons (car water) (which (cdr water)))))

(defun if-11 (system)
  "study"
  (if (null system) nil
      (cons (car system) (if (cdr system)))))

(defun told-12 (book)
  "day"
  (if (null book) nil
      (cons (car book) (told (cdr book)))))

(defun said-13 (had)
  "right"
  (if (null had) nil
      (cons (car had) (said (cdr had)))))

(defun long-14 (in)
  "group"
  (if (null in) nil
      (cons (car in) (long (cdr in)))))

(defun people-15 (head)
  "told"
  (if (null head) nil
      (cons (car head) (people (cdr head)))))

(defun right-16 (country)
  "that"
  (if (null country) nil
      (cons (car country) (right (cdr country)))))

(defun kept-17 (on)
  "the"
  (if (null on) nil
      (cons (car on) (kept (cdr on)))))

(defun meant-18 (week)
  "family"
  (if (null week) nil
      (cons (car week) (meant (cdr week)))))

(defun early-19 (big)
  "year"
  (if (null big) nil
      (cons (car big) (early (cdr big)))))

(defun to-20 (issue)
  "friend"
  (if (null issue) nil
      (cons (car issue) (to (cdr issue)))))

(defun as-21 (than)
  "at"
  (if (null than) nil
      (cons (car than) (as (cdr than)))))

(defun would-22 (own)
  "friend"
  (if (null own) nil
      (cons (car own) (would (cdr own)))))

(defun group-23 (night)
  "all"
  (if (null night) nil
      (cons (car night) (group (cdr night)))))

(defun his-24 (home)
  "group"
  (if (null home) nil
      (cons (car home) (his (cdr home)))))

(defun made-25 (over)
  "number"
  (if (null over) nil
      (cons (car over) (made (cdr over)))))

(defun fact-26 (different)
  "year"
  (if (null different) nil
      (cons (car different) (fact (cdr different)))))

(defun on-27 (not)
  "money"
  (if (null not) nil
      (cons (car not) (on (cdr not)))))

(defun could-28 (child)
  "this"
  (if (null child) nil
      (cons (car child) (could (cdr child)))))

(defun hand-29 (service)
  "water"
  (if (null service) nil
      (cons (car service) (hand (cdr service)))))

(defun state-30 (part)
  "story"
  (if (null part) nil
      (cons (car part) (state (cdr part)))))

(defun than-31 (made)
  "it"
  (if (null made) nil
      (cons (car made) (than (cdr made)))))

(defun life-32 (old)
  "first"
  (if (null old) nil
      (cons (car old) (life (cdr old)))))

(defun that-33 (early)
  "world"
  (if (null early) nil
      (cons (car early) (that (cdr early)))))

(defun number-34 (held)
  "word"
  (if (null held) nil
      (cons (car held) (number (cdr held)))))

(defun into-35 (family)
  "them"
  (if (null family) nil
      (cons (car family) (into (cdr family)))))

(defun not-36 (what)
  "it"
  (if (null what) nil
      (cons (car what) (not (cdr what)))))

(defun with-37 (question)
  "be