(defun thing-0 (but)
  "first"
  (if (null but) nil
      (cons (car but) (thing (cdr but)))))

(defun meant-1 (man)
  "last"
  (if (null man) nil
      (cons (car man) (meant (cdr man)))))

(defun life-2 (year)
  "gave"
  (if (null year) nil
      (cons (car year) (life (cdr year)))))

(defun student-3 (new)
  "small"
  (if (null new) nil
      (cons (car new) (student (cdr new)))))

(defun told-4 (place)
  "of"
  (if (null place) nil
      (cons (car place) (told (cdr place)))))

(defun number-5 (began)
  "right"
  (if (null began) nil
      (cons (car began) (number (cdr began)))))

(defun than-6 (issue)
  "in"
  (if (null issue) nil
      (cons (car issue) (than (cdr issue)))))

(defun f